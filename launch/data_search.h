// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Where a program's data files are found. The programs open their files by bare
// name in their current folder, as on the PC; before a program starts, its host
// chooses that folder, as a PC emulator mounts a folder as the drive.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace launch {

// What the search depends on, given so that it can be tried with any values.
struct SearchPlaces {
  // The folder named by --data, if any; it (then ROAD_QUIZZES_DATA) is the
  // only place looked in.
  std::optional<std::filesystem::path> named;
  std::filesystem::path current;  // the current folder
  std::filesystem::path program_dir;  // the folder the program itself is in; empty when unknown
  std::filesystem::path install_dir;  // the data folder the build was made to install into
  // The environment: the value of a variable, or nullptr when it is unset.
  std::function<const char*(const char*)> env;
};

// The folders to look in, in order, each once: the named folder alone; else
// the current folder, the program's own, ../share/road-quizzes beside it,
// $XDG_DATA_HOME/road-quizzes (~/.local/share by default), each folder of
// $XDG_DATA_DIRS (/usr/local/share:/usr/share by default) + /road-quizzes,
// and the install folder. Relative entries of the XDG variables are skipped,
// as the XDG rules say.
std::vector<std::filesystem::path> data_folders(const SearchPlaces& places);

struct DataFolder {
  std::filesystem::path folder;  // where the program's files are opened
  bool found = false;  // whether that folder holds every one of them
};

// The first folder that holds every one of `names` as a regular file. When none
// does, the current folder (or the named one), where the program then says
// which file it misses.
DataFolder find_data_folder(const SearchPlaces& places, const std::vector<std::string>& names);

// The line that tells where the files `names` were looked for when no folder held
// them: each folder shown safely (control characters as '?', a long name cut),
// the first kFoldersShown of them and how many more.
constexpr std::size_t kFoldersShown = 16;
std::string looked_for_line(const std::vector<std::string>& names, const std::vector<std::filesystem::path>& folders);

// The places of a real process: the current folder, /proc/self/exe's folder,
// the compiled-in install folder and the real environment.
SearchPlaces this_process(std::optional<std::filesystem::path> named);

}  // namespace launch
