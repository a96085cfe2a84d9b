// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The programs' command line: read before any window or terminal is touched.
// With no argument a program runs as it always did.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace launch {

// What a program tells its user about itself.
struct ProgramInfo {
  const char* name;  // the command: "signquiz"
  const char* app_id;  // its desktop entry's ID, which its window's class names
  const char* title;  // the window's title
  const char* summary;  // lines of what it is
  const char* keys;  // the keys the program takes, lines of "  key  what"
  std::vector<std::string> data_files;
  bool text_mode;  // may run in the terminal: takes --window and --terminal
};

enum class Action { Run, Help, Version, Usage };

struct CommandLine {
  Action action = Action::Run;
  std::optional<std::filesystem::path> data_dir;  // --data DIR
  bool fullscreen = false;  // --fullscreen
  bool window = false;  // --window
  bool terminal = false;  // --terminal
  std::string problem;  // with Action::Usage: the line for standard error
};

// Reads the arguments after the program's name. A wrong one gives Action::Usage
// and a line naming it; --help and --version win over anything after them.
CommandLine parse_command_line(const ProgramInfo& program, const std::vector<std::string>& args);

// The text of --help and of --version.
std::string help_text(const ProgramInfo& program);
std::string version_text(const ProgramInfo& program);

// The exit status of a wrong command line.
constexpr int kUsageStatus = 2;

}  // namespace launch
