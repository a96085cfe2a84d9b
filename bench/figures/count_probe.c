// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

/* Preloaded into a window program run under callgrind by the figures script, in
 * front of SDL; every call is handed on to SDL unchanged. It makes a run end, or
 * be counted, the same way each time:
 *  - with COUNT_END_AT_FIRST_FRAME set, the program is sent SIGTERM at its first
 *    frame that can be seen (the first presented once its window has been
 *    exposed), so that a start and an exit are counted with no waiting between;
 *  - with COUNT_MOTION_ARM naming a file, callgrind collects (run it with
 *    --collect-atstart=no) only while the program handles a mouse motion: from a
 *    wait for events handing one over to the program's next wait for events,
 *    but for the frame's hand-over to the window system.
 *    Motions count once that file exists; after each counted one a byte is
 *    appended to COUNT_MOTION_DONE, so that a driver can give the next motion
 *    only when the program is waiting again. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <SDL_events.h>

static int exposed = 0; /* the program has been told its window is on view */
static int ended = 0;
static int armed = 0; /* the arming file was there at a motion */
static int collecting = 0;
static const char* end_at_first_frame = NULL;
static const char* arm_file = NULL;
static const char* done_file = NULL;

/* Read once, so that no lookup is counted with a motion. */
__attribute__((constructor)) static void read_environment(void) {
  end_at_first_frame = getenv("COUNT_END_AT_FIRST_FRAME");
  arm_file = getenv("COUNT_MOTION_ARM");
  done_file = getenv("COUNT_MOTION_DONE");
}

/* dlsym gives an object pointer; it is copied into the function pointer. */
static void next_symbol(const char* name, void* into, size_t size) {
  void* p = dlsym(RTLD_NEXT, name);
  memcpy(into, &p, size);
}

static void set_collecting(int on) {
  if (on == collecting) return;
  collecting = on;
  CALLGRIND_TOGGLE_COLLECT;
}

/* A wait for events begins: a motion being handled has been handled. */
static void waiting(void) {
  if (!collecting) return;
  set_collecting(0);
  if (done_file == NULL) return;
  const int fd = open(done_file, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  if (write(fd, "m", 1) < 0) {
  }
  close(fd);
}

static void look_at(int got, const SDL_Event* e, int from_wait) {
  if (got == 0 || e == NULL) return;
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) exposed = 1;
  if (e->type != SDL_MOUSEMOTION || !from_wait) return;
  if (!armed) armed = arm_file != NULL && access(arm_file, F_OK) == 0;
  if (armed) set_collecting(1);
}

static void presented(void) {
  if (ended || !exposed || end_at_first_frame == NULL) return;
  ended = 1;
  raise(SIGTERM);
}

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

/* The calls that wait for events, and the one that only polls. */
#define EVENT_CALL(name, params, args, from_wait)             \
  int name params {                                           \
    static int(*next) params = NULL;                          \
    if (next == NULL) next_symbol(#name, &next, sizeof next); \
    if (from_wait) waiting();                                 \
    const int r = next args;                                  \
    look_at(r, e, from_wait);                                 \
    return r;                                                 \
  }
EVENT_CALL(SDL_WaitEventTimeout, (SDL_Event * e, int timeout), (e, timeout), 1)
EVENT_CALL(SDL_WaitEvent, (SDL_Event * e), (e), 1)
EVENT_CALL(SDL_PollEvent, (SDL_Event * e), (e), 0)

/* A motion's frame handed to the window system is left out of the count: the
 * same call in every program, whose round trip to the X server takes more or
 * fewer instructions as the server answers sooner or later. */
static int pause_collecting(void) {
  const int was = collecting;
  set_collecting(0);
  return was;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*next)(SDL_Window*) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateWindowSurface", &next, sizeof next);
  const int was = pause_collecting();
  const int r = next(window);
  set_collecting(was);
  presented();
  return r;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static int (*next)(SDL_Window*, const SDL_Rect*, int) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateWindowSurfaceRects", &next, sizeof next);
  const int was = pause_collecting();
  const int r = next(window, rects, count);
  set_collecting(was);
  presented();
  return r;
}
