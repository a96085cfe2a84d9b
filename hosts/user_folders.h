// Where a user keeps things: the folder screenshots go to.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace pc::hosts {

// The environment: the value of a variable, or nullptr when it is unset.
using Environment = std::function<const char*(const char*)>;

// The user's pictures folder as xdg-user-dir names it (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, read, never run; else in the environment),
// when that folder exists; else the home folder; else the current folder. An
// empty `env` is the process's own.
std::filesystem::path pictures_folder(const Environment& env = {});

// A new file in `folder` for a screenshot of `program` taken at local time `t`:
// program-YYYY-MM-DD-HHMMSS.png, with -2, -3, ... when that name is taken.
std::filesystem::path screenshot_path(const std::filesystem::path& folder, const std::string& program,
                                      const std::tm& t);

}  // namespace pc::hosts
