// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Where a user keeps things: the folder screenshots go to.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hosts::process {

// The environment: the value of a variable, or nullptr when it is unset.
using Environment = std::function<const char*(const char*)>;

// The user's pictures folder as xdg-user-dir names it (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, read, never run; else in the environment),
// when that folder exists; else the home folder; else the current folder. An
// empty `env` is the process's own.
std::filesystem::path pictures_folder(const Environment& env = {});

// Where a screenshot may go, best first, each once: the pictures folder, the
// home folder, the current folder. A folder that will not take the file (read
// only, gone) passes it to the next.
std::vector<std::filesystem::path> screenshot_folders(const Environment& env = {});

// The `n`th name (1, 2, ...) for a screenshot of `program` taken at local time
// `t`: program-YYYY-MM-DD-HHMMSS.png, then -2, -3, ... for the names taken.
std::string screenshot_name(const std::string& program, const std::tm& t, int n);

}  // namespace hosts::process
