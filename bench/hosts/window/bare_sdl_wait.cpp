// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The baseline: a bare SDL2 window that does nothing but wait for events until
// each clock-tick boundary, as the machine's waits do, and hand its black picture
// over again when exposed. It shares only the tick
// arithmetic with the platform.
//   sdl_bare_wait [width height [motion]]    the window's size (909 × 682 unless
//   given); with "motion", each mouse motion repaints the pointer-sized squares
//   at the pointer's last and new places, as a program drawing its own pointer
//   must.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pc/machine.h"

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 909;
  const int height = argc > 2 ? std::atoi(argv[2]) : 682;
  if (width <= 0 || height <= 0) return 2;
  const bool motion = argc > 3 && std::strcmp(argv[3], "motion") == 0;
  // A 16-pixel pointer of the 640-pixel screen, at the window's scale.
  const int pointer_px = 16 * width / 640 + 1;
  SDL_Rect last{0, 0, pointer_px, pointer_px};
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare wait", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface != nullptr) {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);
  }
  for (;;) {
    pc::HostTime now{};
    now.epoch_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t now_ns = now.epoch_ns;
    const std::int64_t next_ns = pc::epoch_ns_of_next_tick(now);
    const std::int64_t timeout_ms = (next_ns - now_ns + 999'999) / 1'000'000;
    SDL_Event e{};
    if (SDL_WaitEventTimeout(&e, static_cast<int>(timeout_ms)) == 0) continue;
    if (e.type == SDL_QUIT) break;
    if (motion && e.type == SDL_MOUSEMOTION && surface != nullptr) {
      SDL_Rect rects[2] = {last, {e.motion.x, e.motion.y, pointer_px, pointer_px}};
      SDL_FillRect(surface, &rects[0], 0);
      SDL_FillRect(surface, &rects[1], 0xFFFFFFu);
      SDL_UpdateWindowSurfaceRects(window, rects, 2);
      last = rects[1];
    }
    // Shown or uncovered: the picture handed over again, as any window must.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && surface != nullptr)
      SDL_UpdateWindowSurface(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
