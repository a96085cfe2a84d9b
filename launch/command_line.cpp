// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "launch/command_line.h"

#include <string_view>
#include <system_error>

#include "hosts/process/printable.h"

// QUIZ_VERSION and QUIZ_DATA_INSTALL_FULL_DIR come from the build.

namespace launch {

namespace {

CommandLine usage(const ProgramInfo& program, const std::string& what) {
  CommandLine c;
  c.action = Action::Usage;
  c.problem = std::string(program.name) + ": " + what + "; try '" + program.name + " --help'";
  return c;
}

}  // namespace

CommandLine parse_command_line(const ProgramInfo& program, const std::vector<std::string>& args) {
  CommandLine c;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (options_ended) return usage(program, "unexpected argument '" + hosts::process::printable(a) + "'");
    if (a == "--") {
      // As getopt has it: what follows is no option (and the programs take nothing else).
      options_ended = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      c.action = Action::Help;
      return c;
    }
    if (a == "--version" || a == "-V") {
      c.action = Action::Version;
      return c;
    }
    if (a == "--data" || a.rfind("--data=", 0) == 0) {
      std::string dir;
      if (a == "--data") {
        if (i + 1 == args.size()) return usage(program, "--data needs a folder");
        dir = args[++i];
      } else {
        dir = std::string(a.substr(7));
      }
      if (dir.empty()) return usage(program, "--data needs a folder");
      std::error_code ec;
      const std::filesystem::file_status st = std::filesystem::status(dir, ec);
      if (!std::filesystem::exists(st))
        return usage(program, "--data " + hosts::process::printable(dir) + ": no such folder");
      if (!std::filesystem::is_directory(st))
        return usage(program, "--data " + hosts::process::printable(dir) + ": not a folder");
      c.data_dir = dir;
    } else if (a == "--fullscreen") {
      c.fullscreen = true;
    } else if (program.text_mode && a == "--window") {
      c.window = true;
    } else if (program.text_mode && a == "--terminal") {
      c.terminal = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage(program, "unknown option '" + hosts::process::printable(a) + "'");
    } else {
      return usage(program, "unexpected argument '" + hosts::process::printable(a) + "'");
    }
  }
  if (c.window && c.terminal) return usage(program, "--window and --terminal cannot both be given");
  return c;
}

// As GNU programs say it: the name and version, who holds the copyright, the
// licence and that there is no warranty.
std::string version_text(const ProgramInfo& program) {
  return std::string(program.name) + " " + QUIZ_VERSION +
         "\n"
         "Copyright (C) 2026 The road-quizzes developers\n"
         "License GPL-2.0-or-later: GNU GPL version 2 or later\n"
         "<https://gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string help_text(const ProgramInfo& program) {
  const std::string name = program.name;
  std::string files;
  for (const std::string& f : program.data_files) files += (files.empty() ? "" : ", ") + f;
  std::string t;
  t += "Usage: " + name + " [OPTION]...\n";
  t += std::string(program.summary) + "\n\n";
  t += "Options:\n";
  t += "  --data DIR     read the data files from DIR only\n";
  t += "  --fullscreen   start the window full screen\n";
  if (program.text_mode) {
    t += "  --window       run in a window, even when started from a terminal\n";
    t += "  --terminal     run in this terminal (status 1 when there is none)\n";
  }
  t += "  -h, --help     show this help and end\n";
  t += "  -V, --version  show the version and end\n\n";
  t += "Keys:\n";
  t += program.keys;
  t += "In the window:\n";
  t += "  Alt+Enter, F11  full screen or back\n";
  t += "  Ctrl+F12        save the picture as PNG in your pictures folder\n\n";
  t += "Data files (" + files + "):\n";
  t += "  read from the folder given by --data or ROAD_QUIZZES_DATA, from there only;\n";
  t += "  otherwise from the first of these folders that holds them all:\n";
  t += "    the current folder\n";
  t += "    the program's own folder, and ../share/road-quizzes beside it\n";
  t += "    $XDG_DATA_HOME/road-quizzes (~/.local/share/road-quizzes)\n";
  t += "    each folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share) + /road-quizzes\n";
  t += "    " QUIZ_DATA_INSTALL_FULL_DIR "\n\n";
  t += "Exit status:\n";
  t += "  0      the quiz ended, or its window was closed\n";
  t += "  1      a data file is missing or damaged, or there is no display";
  t += program.text_mode ? " or terminal\n" : "\n";
  t += "  2      a wrong command line\n";
  if (program.text_mode) t += "  129    the terminal hung up\n";
  t += "  128+N  ended by signal N\n";
  return t;
}

}  // namespace launch
