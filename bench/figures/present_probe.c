// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

/* Preloaded into a window program by the figures script, in front of SDL; every
 * call is handed on to SDL unchanged. It notes:
 *  - in FIRST_FRAME_FILE, the wall-clock time of the program's first frame that
 *    can be seen: the first presented once its window has been exposed;
 *  - in MOTION_LATENCY_FILE, a line for each mouse motion the program is given:
 *    nanoseconds from SDL handing it over to the next frame presented. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <SDL_events.h>

static int noted = 0;
static int exposed = 0; /* the program has been told its window is on view */
static long long motion_at = 0; /* when the oldest motion not yet presented came */

static long long now_ns(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void write_line(const char* path, long long value, int flags) {
  if (path == NULL) return;
  char line[32];
  const int n = snprintf(line, sizeof line, "%lld\n", value);
  const int fd = open(path, O_WRONLY | O_CREAT | flags, 0644);
  if (fd < 0) return;
  if (n > 0 && write(fd, line, (size_t)n) < 0) {
  }
  close(fd);
}

static void presented(void) {
  if (motion_at != 0) {
    write_line(getenv("MOTION_LATENCY_FILE"), now_ns(CLOCK_MONOTONIC) - motion_at, O_APPEND);
    motion_at = 0;
  }
  if (noted || !exposed) return;
  noted = 1;
  write_line(getenv("FIRST_FRAME_FILE"), now_ns(CLOCK_REALTIME), O_TRUNC);
}

static void look_at(int got, const SDL_Event* e) {
  if (got == 0 || e == NULL) return;
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) exposed = 1;
  if (e->type == SDL_MOUSEMOTION && motion_at == 0) motion_at = now_ns(CLOCK_MONOTONIC);
}

/* dlsym gives an object pointer; it is copied into the function pointer. */
static void* next_symbol(const char* name, void* into, size_t size) {
  void* p = dlsym(RTLD_NEXT, name);
  memcpy(into, &p, size);
  return p;
}

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

/* The calls that hand events over: each is looked at on its way back. */
#define EVENT_CALL(name, params, args)                        \
  int name params {                                           \
    static int(*next) params = NULL;                          \
    if (next == NULL) next_symbol(#name, &next, sizeof next); \
    const int r = next args;                                  \
    look_at(r, e);                                            \
    return r;                                                 \
  }
EVENT_CALL(SDL_WaitEventTimeout, (SDL_Event * e, int timeout), (e, timeout))
EVENT_CALL(SDL_WaitEvent, (SDL_Event * e), (e))
EVENT_CALL(SDL_PollEvent, (SDL_Event * e), (e))

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*next)(SDL_Window*) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateWindowSurface", &next, sizeof next);
  const int r = next(window);
  presented();
  return r;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static int (*next)(SDL_Window*, const SDL_Rect*, int) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateWindowSurfaceRects", &next, sizeof next);
  const int r = next(window, rects, count);
  presented();
  return r;
}
