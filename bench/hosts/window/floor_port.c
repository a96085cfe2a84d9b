// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

/* The floor for a pointer move: the least any port of the sign quiz to a window
 * must do when the mouse moves, written plainly in C, with none of the machine.
 * A 640 x 350 screen of palette entries is shown at 4:3 in the window, scaled to
 * the nearest pixel; on each mouse motion the 20 x 27 pointer is taken off the
 * screen and drawn at its new place by exclusive-or, and only the two
 * rectangles it covered are converted and scaled into the window's surface and
 * handed over. Tuned as such a port would be: the pointer's rows are
 * exclusive-or'ed 8, 8 and 4 bytes at a time, and each screen row is converted
 * once and copied into every window row that repeats it.
 *   floor_port [width height]    the window's size (909 x 682 unless given)
 * Its waits are those of the bare window: until an event or the next clock tick. */
#include <SDL.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kScreenW = 640, kScreenH = 350, kPointerW = 20, kPointerH = 27 };

static uint8_t screen[kScreenH][kScreenW];
static uint8_t pointer[kPointerH][kPointerW];
static uint32_t colours[16];
static uint16_t column_of[8192]; /* the screen column each window column shows */

typedef struct {
  int x, y, w, h;
} Box;

/* An upright arrow, entry 15 on its rows, its tip at the top left. */
static void draw_pointer_art(void) {
  for (int y = 0; y < kPointerH; ++y) {
    const int width = y < 20 ? y * kPointerW / 20 + 1 : (y - 20) / 2 + 4;
    for (int x = 0; x < kPointerW && x < width; ++x) pointer[y][x] = 15;
  }
}

/* Something to show: bands of every colour, as a board of pictures has. */
static void draw_screen(void) {
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) screen[y][x] = (uint8_t)(((x / 64) + (y / 35) * 3 + ((x ^ y) & 1)) & 15);
}

static void xor_pointer(int x, int y) {
  for (int row = 0; row < kPointerH && y + row < kScreenH; ++row) {
    uint8_t* dst = &screen[y + row][x];
    const uint8_t* src = pointer[row];
    const int room = kScreenW - x;
    if (room >= kPointerW) {
      uint64_t a, b, s, t;
      uint32_t c, u;
      memcpy(&a, dst, 8);
      memcpy(&s, src, 8);
      a ^= s;
      memcpy(dst, &a, 8);
      memcpy(&b, dst + 8, 8);
      memcpy(&t, src + 8, 8);
      b ^= t;
      memcpy(dst + 8, &b, 8);
      memcpy(&c, dst + 16, 4);
      memcpy(&u, src + 16, 4);
      c ^= u;
      memcpy(dst + 16, &c, 4);
    } else {
      for (int i = 0; i < room; ++i) dst[i] ^= src[i];
    }
  }
}

/* The window box of screen box `b`, through the picture's place `view`. */
static SDL_Rect to_window(Box b, SDL_Rect view) {
  const int x0 = b.x * view.w / kScreenW, y0 = b.y * view.h / kScreenH;
  const int x1 = ((b.x + b.w) * view.w + kScreenW - 1) / kScreenW;
  const int y1 = ((b.y + b.h) * view.h + kScreenH - 1) / kScreenH;
  SDL_Rect r = {view.x + x0, view.y + y0, x1 - x0, y1 - y0};
  return r;
}

/* Converts and scales the window rectangle `r` from the screen: each screen row
 * once, into the first window row that shows it, then copied into the rest. */
static void paint(SDL_Surface* surface, SDL_Rect view, SDL_Rect r) {
  const uint16_t* columns = &column_of[r.x - view.x];
  uint8_t* const pixels = (uint8_t*)surface->pixels + (size_t)r.x * 4u;
  const size_t pitch = (size_t)surface->pitch, bytes = (size_t)r.w * 4u;
  int oy = r.y - view.y;
  const int oy_end = oy + r.h;
  while (oy < oy_end) {
    const int sy = oy * kScreenH / view.h;
    const uint8_t* src = screen[sy];
    uint32_t* first = (uint32_t*)(pixels + (size_t)(view.y + oy) * pitch);
    for (int i = 0; i < r.w; ++i) first[i] = colours[src[columns[i]]];
    for (++oy; oy < oy_end && oy * kScreenH / view.h == sy; ++oy)
      memcpy(pixels + (size_t)(view.y + oy) * pitch, first, bytes);
  }
}

static int ms_to_next_tick(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  /* Ticks of 65,536 / 1,193,182 s; a wait to the next, to the millisecond above. */
  const double period_ns = 65536.0 * 1e9 / 1193182.0;
  const double ns = (double)now.tv_sec * 1e9 + (double)now.tv_nsec;
  const double next = (floor(ns / period_ns) + 1.0) * period_ns;
  return (int)ceil((next - ns) / 1e6);
}

int main(int argc, char** argv) {
  const int width = argc > 2 ? atoi(argv[1]) : 909;
  const int height = argc > 2 ? atoi(argv[2]) : 682;
  if (width <= 0 || height <= 0) return 2;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor port", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (window == NULL) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == NULL || surface->format->BytesPerPixel != 4) return 1;
  for (int i = 0; i < 16; ++i) {
    const int lo = (i & 8) ? 0x55 : 0;
    colours[i] = SDL_MapRGB(surface->format, (uint8_t)((i & 4 ? 0xAA : 0) + lo), (uint8_t)((i & 2 ? 0xAA : 0) + lo),
                            (uint8_t)((i & 1 ? 0xAA : 0) + lo));
  }
  /* The picture at 4:3, as large as the window takes, in its middle. */
  SDL_Rect view = {0, 0, width, width * 3 / 4};
  if (view.h > height) view = (SDL_Rect){0, 0, height * 4 / 3, height};
  view.x = (width - view.w) / 2;
  view.y = (height - view.h) / 2;
  if (view.w > 8192) return 1;
  /* Which screen column each window column shows, worked out once. */
  for (int x = 0; x < view.w; ++x) column_of[x] = (uint16_t)(x * kScreenW / view.w);
  draw_pointer_art();
  draw_screen();
  Box at = {0, 0, kPointerW, kPointerH};
  xor_pointer(at.x, at.y);
  paint(surface, view, view);
  SDL_UpdateWindowSurface(window);
  for (;;) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms_to_next_tick()) == 0) continue;
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
    if (e.type != SDL_MOUSEMOTION) continue;
    int x = (e.motion.x - view.x) * kScreenW / view.w, y = (e.motion.y - view.y) * kScreenH / view.h;
    x = x < 0 ? 0 : x >= kScreenW ? kScreenW - 1 : x;
    y = y < 0 ? 0 : y >= kScreenH ? kScreenH - 1 : y;
    const Box was = at;
    xor_pointer(was.x, was.y);
    at.x = x;
    at.y = y;
    xor_pointer(at.x, at.y);
    Box boxes[2] = {was, at};
    SDL_Rect rects[2];
    for (int i = 0; i < 2; ++i) {
      if (boxes[i].x + boxes[i].w > kScreenW) boxes[i].w = kScreenW - boxes[i].x;
      if (boxes[i].y + boxes[i].h > kScreenH) boxes[i].h = kScreenH - boxes[i].y;
      rects[i] = to_window(boxes[i], view);
      paint(surface, view, rects[i]);
    }
    SDL_UpdateWindowSurfaceRects(window, rects, 2);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
