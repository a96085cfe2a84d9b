/*
 * Picks the folder for screenshots and builds a dated PNG path. The folder comes from a helper
 * program run as a child, then from the home folder, then the current one. A failed step yields an
 * empty string or path, which the next fallback picks up. Nothing is cached, so each lookup starts
 * the helper again.
 */
#include "hosts/user_folders.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

extern char** environ;

namespace pc::hosts {

namespace fs = std::filesystem;

namespace {

// The first line `xdg-user-dir PICTURES` prints, or nothing when it is missing,
// fails or takes more than two seconds.
std::string ask_xdg_user_dir() {
  int out[2] = {-1, -1};
  // O_CLOEXEC keeps both pipe ends out of the child; only the copy made as its standard output
  // survives the exec.
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char name[] = "xdg-user-dir";
  char what[] = "PICTURES";
  char* argv[] = {name, what, nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string line;
  if (spawned == 0) {
    pollfd p{out[0], POLLIN, 0};
    char chunk[512];
    // The parent's write end is closed by now, so the child's exit reads as end of file instead of
    // leaving the loop waiting.
    while (line.find('\n') == std::string::npos && line.size() < 4096 && ::poll(&p, 1, 2000) > 0) {
      const ssize_t n = ::read(out[0], chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      line.append(chunk, static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGKILL);  // gone already, unless it hangs
    // Reaps the child so that no zombie stays, trying again when a signal interrupts the wait.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(out[0]);
  // Without a newline, find gives npos and the whole text is kept.
  line = line.substr(0, line.find('\n'));
  return line;
}

fs::path home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

}  // namespace

fs::path pictures_folder() {
  std::error_code ec;
  const fs::path asked = ask_xdg_user_dir();
  // An empty answer is not absolute, so a failed helper falls through to the home folder.
  if (asked.is_absolute() && fs::is_directory(asked, ec)) return asked;
  const fs::path home = home_folder();
  if (!home.empty() && fs::is_directory(home, ec)) return home;
  return fs::current_path(ec);
}

fs::path screenshot_path(const fs::path& folder, const std::string& program, const std::tm& t) {
  char stamp[64];
  // tm counts years from 1900 and months from 0: 126 and 0 print as 2026-01.
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  const std::string stem = program + "-" + stamp;
  std::error_code ec;
  fs::path path = folder / (stem + ".png");
  // The bare name goes first, then -2, -3 and so on. A failed lookup counts as a free name, and
  // nothing is created here.
  for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = folder / (stem + "-" + std::to_string(n) + ".png");
  return path;
}

}  // namespace pc::hosts
