/* Preloaded into a window program by the figures script: notes the wall-clock
 * time of the program's first frame that can be seen, the first one presented
 * once the window has been exposed, in the file named by FIRST_FRAME_FILE.
 * Every call is handed on to SDL unchanged. */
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
static int exposed = 0;  /* the program has been told its window is on view */

static void note_first_frame(void) {
  if (noted || !exposed) return;
  noted = 1;
  const char* path = getenv("FIRST_FRAME_FILE");
  if (path == NULL) return;
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  char line[32];
  const int n = snprintf(line, sizeof line, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (n > 0 && write(fd, line, (size_t)n) < 0) {
  }
  close(fd);
}

/* dlsym gives an object pointer; it is copied into the function pointer. */
static void* next_symbol(const char* name, void* into, size_t size) {
  void* p = dlsym(RTLD_NEXT, name);
  memcpy(into, &p, size);
  return p;
}

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

static void look_at(int got, const SDL_Event* e) {
  if (got != 0 && e != NULL && e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) exposed = 1;
}

int SDL_WaitEventTimeout(SDL_Event* e, int timeout) {
  static int (*next)(SDL_Event*, int) = NULL;
  if (next == NULL) next_symbol("SDL_WaitEventTimeout", &next, sizeof next);
  const int r = next(e, timeout);
  look_at(r, e);
  return r;
}

int SDL_WaitEvent(SDL_Event* e) {
  static int (*next)(SDL_Event*) = NULL;
  if (next == NULL) next_symbol("SDL_WaitEvent", &next, sizeof next);
  const int r = next(e);
  look_at(r, e);
  return r;
}

int SDL_PollEvent(SDL_Event* e) {
  static int (*next)(SDL_Event*) = NULL;
  if (next == NULL) next_symbol("SDL_PollEvent", &next, sizeof next);
  const int r = next(e);
  look_at(r, e);
  return r;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*next)(SDL_Window*) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateWindowSurface", &next, sizeof next);
  const int r = next(window);
  note_first_frame();
  return r;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static int (*next)(SDL_Window*, const SDL_Rect*, int) = NULL;
  if (next == NULL) next_symbol("SDL_UpdateWindowSurfaceRects", &next, sizeof next);
  const int r = next(window, rects, count);
  note_first_frame();
  return r;
}
