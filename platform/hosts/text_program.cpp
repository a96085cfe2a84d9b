#include "platform/hosts/text_program.h"

#include <cstdio>

#include "platform/hosts/process.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/hosts/terminal/terminal_host.h"

namespace pc::hosts {

int run_text_program(const char* title, int (*entry)()) {
  prepare_standard_descriptors();
  if (pc::term::usable()) return pc::term::run_in_terminal(entry);
  // A display is named by the environment (an explicit video driver counts).
  if (set_in_environment("DISPLAY") || set_in_environment("WAYLAND_DISPLAY") || set_in_environment("SDL_VIDEODRIVER"))
    return pc::sdl::run_in_window(title, entry);
  std::fprintf(stderr, "%s: needs a terminal (standard input and output) or a display, and has neither\n", title);
  return 1;
}

}  // namespace pc::hosts
