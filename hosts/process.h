// What a host that runs as a real process does first, before it opens anything:
// descriptors 0, 1 and 2 are made to be something, and a reader that has gone
// away cannot kill the program.
#pragma once

#include <filesystem>
#include <string>

namespace pc::hosts {

// How a real-process host starts the machine.
struct StartOptions {
  std::filesystem::path data_dir = ".";  // the folder the program's files are opened in
  bool fullscreen = false;  // a window starts full screen
  std::string program = "screen";  // the command name, which names its screenshots
};

// Opens /dev/null on each of standard input, output and error that is closed, so
// that the next descriptor the process opens (the display's connection, a data
// file) can never be taken for one of them; and ignores SIGPIPE, so that a write
// to a pipe nobody reads fails instead of ending the program. Safe to call more
// than once.
void prepare_standard_descriptors();

// Whether the environment gives `name` a value that is not empty.
bool set_in_environment(const char* name);

}  // namespace pc::hosts
