// Where a user keeps things: the folder screenshots go to.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace pc::hosts {

// The user's pictures folder as `xdg-user-dir PICTURES` names it, when that
// folder exists; else the home folder; else the current folder.
std::filesystem::path pictures_folder();

// A new file in `folder` for a screenshot of `program` taken at local time `t`:
// program-YYYY-MM-DD-HHMMSS.png, with -2, -3, ... when that name is taken.
std::filesystem::path screenshot_path(const std::filesystem::path& folder, const std::string& program,
                                      const std::tm& t);

}  // namespace pc::hosts
