// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "launch/data_search.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "hosts/process/printable.h"

// QUIZ_DATA_INSTALL_FULL_DIR: where an install puts the data files (the build
// defines it).

namespace launch {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataSubfolder = "road-quizzes";

std::string_view value_of(const SearchPlaces& p, const char* name) {
  const char* v = p.env ? p.env(name) : nullptr;
  return v == nullptr ? std::string_view{} : std::string_view{v};
}

}  // namespace

std::vector<fs::path> data_folders(const SearchPlaces& p) {
  if (p.named) return {*p.named};
  if (const std::string_view from_env = value_of(p, "ROAD_QUIZZES_DATA"); !from_env.empty())
    return {fs::path(from_env)};
  // Each folder once, found again by a hash of its name: a long XDG_DATA_DIRS
  // costs as many steps as it has entries.
  std::vector<fs::path> out;
  std::unordered_set<std::string> seen;
  auto add = [&out, &seen](const fs::path& folder) {
    if (folder.empty()) return;
    fs::path clean = folder.lexically_normal();
    if (seen.insert(clean.native()).second) out.push_back(std::move(clean));
  };
  add(p.current);
  if (!p.program_dir.empty()) {
    add(p.program_dir);
    add(p.program_dir / ".." / "share" / kDataSubfolder);
  }
  const std::string_view data_home = value_of(p, "XDG_DATA_HOME");
  const std::string_view home = value_of(p, "HOME");
  if (!data_home.empty() && fs::path(data_home).is_absolute())
    add(fs::path(data_home) / kDataSubfolder);
  else if (!home.empty() && fs::path(home).is_absolute())
    add(fs::path(home) / ".local" / "share" / kDataSubfolder);
  std::string_view dirs = value_of(p, "XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const fs::path dir(dirs.substr(0, colon));
    if (dir.is_absolute()) add(dir / kDataSubfolder);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
  }
  add(p.install_dir);
  return out;
}

DataFolder find_data_folder(const SearchPlaces& p, const std::vector<std::string>& names) {
  const std::vector<fs::path> folders = data_folders(p);
  for (const fs::path& folder : folders) {
    const bool all = std::all_of(names.begin(), names.end(), [&folder](const std::string& n) {
      std::error_code ec;
      return fs::is_regular_file(folder / n, ec);
    });
    if (all) return {folder, true};
  }
  return {folders.empty() ? fs::path(".") : folders.front(), false};
}

std::string looked_for_line(const std::vector<std::string>& names, const std::vector<fs::path>& folders) {
  std::string files, where;
  for (const std::string& f : names) files += (files.empty() ? "" : " and ") + f;
  const std::size_t shown = std::min(folders.size(), kFoldersShown);
  for (std::size_t i = 0; i < shown; ++i)
    where += (where.empty() ? "" : ", ") + hosts::process::printable(folders[i].native());
  if (folders.size() > shown) where += " and " + std::to_string(folders.size() - shown) + " more";
  return files + " looked for in: " + where;
}

SearchPlaces this_process(std::optional<fs::path> named) {
  SearchPlaces p;
  p.named = std::move(named);
  std::error_code ec;
  p.current = fs::current_path(ec);
  if (ec) p.current = ".";
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) p.program_dir = self.parent_path();
  p.install_dir = QUIZ_DATA_INSTALL_FULL_DIR;
  p.env = [](const char* name) -> const char* { return std::getenv(name); };
  return p;
}

}  // namespace launch
