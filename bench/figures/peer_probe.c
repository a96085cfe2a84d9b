// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

/* Preloaded into the peer (an emulator built on SDL 1.2) by the figures script,
 * in front of SDL; every call is handed on unchanged. It notes in
 * MOTION_LATENCY_FILE a line for each mouse motion SDL hands over: nanoseconds
 * from then to the next frame handed to the display. SDL 1.2's own headers are
 * not needed: an event begins with its type byte, and a motion's type is 4. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kMouseMotion = 4 };

static long long motion_at = 0; /* when the oldest motion not yet presented came */

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void presented(void) {
  if (motion_at == 0) return;
  const char* path = getenv("MOTION_LATENCY_FILE");
  const long long latency = now_ns() - motion_at;
  motion_at = 0;
  if (path == NULL) return;
  char line[32];
  const int n = snprintf(line, sizeof line, "%lld\n", latency);
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  if (n > 0 && write(fd, line, (size_t)n) < 0) {
  }
  close(fd);
}

/* dlsym gives an object pointer; it is copied into the function pointer. */
static void next_symbol(const char* name, void* into, size_t size) {
  void* p = dlsym(RTLD_NEXT, name);
  memcpy(into, &p, size);
}

int SDL_PollEvent(uint8_t* e) {
  static int (*next)(uint8_t*) = NULL;
  if (next == NULL) next_symbol("SDL_PollEvent", &next, sizeof next);
  const int r = next(e);
  if (r != 0 && e != NULL && e[0] == kMouseMotion && motion_at == 0) motion_at = now_ns();
  return r;
}

void SDL_UpdateRects(void* screen, int count, void* rects) {
  static void (*next)(void*, int, void*) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateRects", &next, sizeof next);
  next(screen, count, rects);
  if (count > 0) presented();
}

void SDL_UpdateRect(void* screen, int32_t x, int32_t y, uint32_t w, uint32_t h) {
  static void (*next)(void*, int32_t, int32_t, uint32_t, uint32_t) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateRect", &next, sizeof next);
  next(screen, x, y, w, h);
  presented();
}

int SDL_Flip(void* screen) {
  static int (*next)(void*) = NULL;
  if (next == NULL) next_symbol("SDL_Flip", &next, sizeof next);
  const int r = next(screen);
  presented();
  return r;
}
