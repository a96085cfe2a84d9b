// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "launch/launch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/process/folder_drive.h"
#include "hosts/process/process.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/sdl_host.h"
#include "launch/data_search.h"

namespace launch {

namespace {

// Standard output written in full, or status 1 and a line that says so (a
// closed or full output).
int print(const ProgramInfo& program, const std::string& text) {
  const bool written = std::fputs(text.c_str(), stdout) >= 0;
  if (std::fflush(stdout) == 0 && written) return 0;
  const int error = errno;
  std::fprintf(stderr, "%s: write error: %s\n", program.name, std::strerror(error));
  return 1;
}

bool display_named() {
  // An explicit video driver counts as one.
  return hosts::process::set_in_environment("DISPLAY") || hosts::process::set_in_environment("WAYLAND_DISPLAY") ||
         hosts::process::set_in_environment("SDL_VIDEODRIVER");
}

int run(const ProgramInfo& program, int (*entry)(), const CommandLine& c, const hosts::process::StartOptions& options) {
  if (!program.text_mode || c.window) return hosts::window::run_in_window(program.title, entry, options);
  if (hosts::terminal::usable()) return hosts::terminal::run_in_terminal(entry, options);
  if (c.terminal) {
    std::fprintf(stderr, "%s: --terminal: %s\n", program.name, hosts::terminal::unusable_reason().c_str());
    return 1;
  }
  if (display_named()) return hosts::window::run_in_window(program.title, entry, options);
  // Why the terminal will not do, which may be the terminal's kind rather than
  // its absence.
  std::fprintf(stderr, "%s: needs a terminal or a display: %s, and no display is named (DISPLAY, WAYLAND_DISPLAY)\n",
               program.title, hosts::terminal::unusable_reason().c_str());
  return 1;
}

}  // namespace

int launch(const ProgramInfo& program, int (*entry)(), int argc, char** argv) {
  hosts::process::prepare_standard_descriptors();
  const CommandLine c = parse_command_line(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (c.action) {
    case Action::Help: return print(program, help_text(program));
    case Action::Version: return print(program, version_text(program));
    case Action::Usage: std::fprintf(stderr, "%s\n", c.problem.c_str()); return kUsageStatus;
    case Action::Run: break;
  }
  const SearchPlaces places = this_process(c.data_dir);
  const DataFolder data = find_data_folder(places, program.data_files);
  // The folder found is the PC's drive: the program opens its files by bare name.
  hosts::process::FolderDrive drive(data.folder);
  const int status =
      run(program, entry, c, hosts::process::StartOptions{&drive, c.fullscreen, program.name, program.app_id});
  if (!data.found)
    std::fprintf(stderr, "%s: %s\n", program.name, looked_for_line(program.data_files, data_folders(places)).c_str());
  return status;
}

}  // namespace launch
