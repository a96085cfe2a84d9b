// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace hosts::process {

namespace fs = std::filesystem;

namespace {

// The most of user-dirs.dirs that is read: a few lines in practice. A longer
// file is no such file.
constexpr std::size_t kLongestUserDirs = 64 * 1024;

// The text of `file` when it is a regular file of at most kLongestUserDirs
// bytes. Opened without blocking and looked at before it is read: a device, a
// FIFO or a huge file put there is passed over at once.
std::optional<std::string> small_regular_file(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= kLongestUserDirs) {
    // One byte over the bound tells a file that grew meanwhile.
    std::string got(kLongestUserDirs + 1, '\0');
    std::size_t have = 0;
    for (;;) {
      const ssize_t n = ::read(fd, got.data() + have, got.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0 && have <= kLongestUserDirs) text = got.substr(0, have);
        break;
      }
      have += static_cast<std::size_t>(n);
      if (have == got.size()) break;
    }
  }
  ::close(fd);
  return text;
}

// What the user's user-dirs.dirs says of `key`, as xdg-user-dir would print it:
// lines of KEY="$HOME/path" or KEY="/path", the path shell-escaped. The file is
// read, never run, so a slow or broken helper cannot keep a window waiting.
std::optional<fs::path> user_dirs_entry(const fs::path& file, std::string_view key, const fs::path& home) {
  const std::optional<std::string> text = small_regular_file(file);
  if (!text) return std::nullopt;
  std::optional<fs::path> found;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view l = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    if (l.rfind(key, 0) != 0 || l.substr(key.size(), 2) != "=\"") continue;
    l.remove_prefix(key.size() + 2);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (l[i] == '"') {
        closed = true;
        break;
      }
      if (l[i] == '\\' && i + 1 < l.size()) ++i;
      value += l[i];
    }
    if (!closed) continue;
    // The last line that names it wins, as in the shell.
    if (value == "$HOME")
      found = home;
    else if (value.rfind("$HOME/", 0) == 0)
      found = home.empty() ? fs::path() : home / value.substr(6);
    else if (!value.empty() && value.front() == '/')
      found = fs::path(value);
  }
  return found;
}

fs::path home_folder(const Environment& env) {
  if (const char* home = env("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

}  // namespace

fs::path pictures_folder(const Environment& given) {
  const Environment env = given ? given : [](const char* name) -> const char* { return std::getenv(name); };
  std::error_code ec;
  fs::path home = home_folder(env);  // not const: returned by move
  const char* config_home = env("XDG_CONFIG_HOME");
  const fs::path config = config_home != nullptr && *config_home == '/' ? fs::path(config_home) : home / ".config";
  std::optional<fs::path> asked = user_dirs_entry(config / "user-dirs.dirs", "XDG_PICTURES_DIR", home);
  if (!asked)
    if (const char* from_env = env("XDG_PICTURES_DIR"); from_env != nullptr) asked = fs::path(from_env);
  if (asked && asked->is_absolute() && fs::is_directory(*asked, ec)) return *asked;
  if (!home.empty() && fs::is_directory(home, ec)) return home;
  return fs::current_path(ec);
}

std::vector<fs::path> screenshot_folders(const Environment& env) {
  std::vector<fs::path> out;
  auto add = [&out](const fs::path& f) {
    if (!f.empty() && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  add(pictures_folder(env));
  add(home_folder(env ? env : [](const char* name) -> const char* { return std::getenv(name); }));
  std::error_code ec;
  add(fs::current_path(ec));
  return out;
}

std::string screenshot_name(const std::string& program, const std::tm& t, int n) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return program + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
}

}  // namespace hosts::process
