// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Both programs in a real window, started as a careless parent may start them:
// standard input, output or error closed (`2>&-`), or standard error a pipe that
// nobody reads. With its data each opens its window and ends with status 0 when
// the window is closed; without, it shows its failure screen and ends with status
// 1 after a key. Neither hangs, and neither is killed by the pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/x_session.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::XSession;
using namespace std::chrono_literals;

const fs::path kBuild = QUIZ_BUILD_DIR;

enum class Stream { Null, Closed, UnreadPipe };

struct Start {
  const char* name;
  const char* program;
  const char* title;
  bool data;  // its data files in the current folder
  Stream in, out, err;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

const char* const kSign = "signquiz";
const char* const kRules = "rulequiz";
const char* const kSignTitle = "Road sign quiz";
const char* const kRulesTitle = "Rules of the road quiz";

// The program started in `cwd` with only DISPLAY from the session (as a desktop
// has it) and its descriptors 0, 1 and 2 set up as `s` says.
pid_t start(const Start& s, const fs::path& cwd, const std::string& display) {
  const std::string program = (kBuild / s.program).string();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setpgid(0, 0);
  if (::chdir(cwd.c_str()) != 0) _exit(126);
  ::setenv("DISPLAY", display.c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  // Without its data the program must not find the build's, beside it.
  if (!s.data) ::setenv("ROAD_QUIZZES_DATA", cwd.c_str(), 1);
  const Stream how[3] = {s.in, s.out, s.err};
  for (int fd = 0; fd < 3; ++fd) {
    switch (how[fd]) {
      case Stream::Null: {
        const int n = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        ::dup2(n, fd);
        if (n > 2) ::close(n);
        break;
      }
      case Stream::Closed: ::close(fd); break;
      case Stream::UnreadPipe: {
        int p[2];
        if (::pipe(p) != 0) _exit(126);
        ::close(p[0]);
        ::dup2(p[1], fd);
        ::close(p[1]);
        break;
      }
    }
  }
  for (int fd = 3; fd < 256; ++fd) ::close(fd);
  ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

int wait_status(pid_t pid, std::chrono::seconds within) {
  const auto until = Clock::now() + within;
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    if (Clock::now() >= until) return -1;
    std::this_thread::sleep_for(20ms);
  }
}

class StandardStreams : public ::testing::TestWithParam<Start> {};

TEST_P(StandardStreams, OpenTheWindowAndEndWithTheRightStatus) {
  const Start& s = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const tests::ScratchFolder scratch("streams");
  const fs::path& empty = scratch.path();
  const pid_t pid = start(s, s.data ? kBuild : empty, x.display());
  ASSERT_GT(pid, 0);
  const auto window = x.visible_window(s.title);
  if (!window) {
    const int ended = wait_status(pid, 0s);
    const std::string state = ended < 0 ? x.diagnose(pid) : "";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    FAIL() << "no window; the program "
           << (ended < 0 ? std::string("was still running") : "had ended with status " + std::to_string(ended)) << "\n"
           << state;
  }
  const std::string id = *window;
  ASSERT_TRUE(x.run({"xdotool", "windowactivate", "--sync", id}));
  int status = -1;
  if (s.data) {
    // The window manager's close: the end the user asks for. Asked again, with
    // the window given the focus again, until it ends: a slow start may have
    // let the first request go to no window.
    const auto until = Clock::now() + 60s;
    while (status < 0 && Clock::now() < until) {
      x.run({"xdotool", "windowactivate", "--sync", id});
      x.run({"xdotool", "key", "alt+F4"});
      status = wait_status(pid, 2s);
    }
  } else {
    // The failure screen waits for a key; then the closing scroll and the end.
    // Keys are sent until it ends, however long the screen takes to come.
    const auto until = Clock::now() + 60s;
    while (status < 0 && Clock::now() < until) {
      x.run({"xdotool", "key", "space"});
      status = wait_status(pid, 1s);
    }
  }
  if (status < 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(status, s.data ? 0 : 1) << "-1: still running; 141: killed by SIGPIPE";
}

constexpr Stream N = Stream::Null, C = Stream::Closed, P = Stream::UnreadPipe;

INSTANTIATE_TEST_SUITE_P(Cases, StandardStreams,
                         ::testing::Values(Start{"SignsStderrClosed", kSign, kSignTitle, true, N, N, C},
                                           Start{"SignsStderrClosedNoData", kSign, kSignTitle, false, N, N, C},
                                           Start{"SignsAllClosedNoData", kSign, kSignTitle, false, C, C, C},
                                           Start{"SignsStdinClosed", kSign, kSignTitle, true, C, N, N},
                                           Start{"SignsStdoutClosedNoData", kSign, kSignTitle, false, N, C, N},
                                           Start{"SignsStderrUnreadPipeNoData", kSign, kSignTitle, false, N, N, P},
                                           Start{"RulesStderrClosed", kRules, kRulesTitle, true, N, N, C},
                                           Start{"RulesStderrClosedNoData", kRules, kRulesTitle, false, N, N, C},
                                           Start{"RulesAllClosedNoData", kRules, kRulesTitle, false, C, C, C},
                                           Start{"RulesStderrUnreadPipeNoData", kRules, kRulesTitle, false, N, N, P}),
                         [](const ::testing::TestParamInfo<Start>& p) { return std::string(p.param.name); });

}  // namespace
