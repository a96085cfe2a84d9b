// Where a text-mode program runs: the terminal it was started from, else a window.
#pragma once

namespace pc::hosts {

// In the terminal when it can be driven (pc::term::usable()), otherwise in a window
// titled `title`; with neither a terminal nor a display, one line on standard
// error and status 1.
int run_text_program(const char* title, int (*entry)());

}  // namespace pc::hosts
