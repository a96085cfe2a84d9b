// The baseline: a bare SDL2 window that does nothing but wait for events until
// each clock-tick boundary, as the machine's waits do, and hand its black picture
// over again when exposed. It shares only the tick
// arithmetic with the platform.
//   sdl_bare_wait [width height]    the window's size (909 × 682 unless given)
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/machine.h"

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 909;
  const int height = argc > 2 ? std::atoi(argv[2]) : 682;
  if (width <= 0 || height <= 0) return 2;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare wait", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface != nullptr) {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);
  }
  for (;;) {
    pc::HostTime now{};
    now.epoch_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::int64_t now_ns = now.epoch_ns;
    const std::int64_t next_ns = pc::epoch_ns_of_next_tick(now);
    const std::int64_t timeout_ms = (next_ns - now_ns + 999'999) / 1'000'000;
    SDL_Event e{};
    if (SDL_WaitEventTimeout(&e, static_cast<int>(timeout_ms)) == 0) continue;
    if (e.type == SDL_QUIT) break;
    // Shown or uncovered: the picture handed over again, as any window must.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && surface != nullptr)
      SDL_UpdateWindowSurface(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
