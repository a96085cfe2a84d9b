// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Signals that end a program from outside, the usual ones and some only the
// system's own list names,
// sent to the real programs as users start them: the sign quiz and the rules
// quiz in a window of a private Xvfb with a window manager, the rules quiz in a
// terminal (tmux on a socket of its own). Each starts from a folder of its own,
// with nothing of ours but the display, and finds its data beside it; the signal
// comes once its first screen is up. The shell reports 128 + the signal, and the
// window is gone, or the terminal is as it was: the shell's main screen, the
// cursor shown, the same modes as before.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/shell_checks.h"
#include "tests/e2e/support/tmux_session.h"
#include "tests/e2e/support/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Host { Window, Terminal };

struct Program {
  const char* name;
  std::vector<std::string> argv;
  Host host;
  const char* title;  // the window's
};

const std::vector<Program>& programs() {
  static const std::vector<Program> table = {
      {"signquiz_window", {SIGNQUIZ_PATH}, Host::Window, "Road sign quiz"},
      {"rulequiz_window", {RULEQUIZ_PATH, "--window"}, Host::Window, "Rules of the road quiz"},
      {"rulequiz_terminal", {RULEQUIZ_PATH}, Host::Terminal, nullptr},
  };
  return table;
}

// A line of the rules quiz's title screen.
constexpr const char* kTitleLine = "Press any key to begin";

struct Case {
  Program program;
  int signal;
};

// The usual ones, and some that only the system's own list names: a power
// failure, a coprocessor's stack fault, real-time signals.
std::vector<int> signals() {
  return {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGALRM,   SIGUSR1,  SIGUSR2,      SIGXCPU,
          SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
}

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const int sig : signals())
    for (const Program& p : programs()) out.push_back({p, sig});
  return out;
}

std::string signal_name(int sig) {
  if (sig == SIGRTMIN) return "SIGRTMIN";
  if (sig == SIGRTMAX) return "SIGRTMAX";
  if (sig > SIGRTMIN && sig < SIGRTMAX) return "SIGRTMIN_" + std::to_string(sig - SIGRTMIN);
  const char* abbrev = ::sigabbrev_np(sig);
  return abbrev != nullptr ? std::string("SIG") + abbrev : std::to_string(sig);
}

// A folder of the test's own to start the program in, away from the build
// folder: the program finds its data beside it. A signal that dumps core leaves
// the core here, where a user's limit allows one.
class Scratch {
 public:
  Scratch() {
    char dir[] = "/tmp/quiz-signals-XXXXXX";
    if (::mkdtemp(dir) != nullptr) path_ = dir;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class Ending : public ::testing::TestWithParam<Case> {
 protected:
  // As a desktop or an interactive shell starts a program: each of these at its
  // default action, whatever the test runner was given (started under nohup or
  // as a background job, it would pass its ignored ones on, and the program keeps
  // those ignored).
  void SetUp() override {
    for (const int sig : signals()) ::signal(sig, SIG_DFL);
    ASSERT_FALSE(scratch_.path().empty());
  }

  void in_window(const Case& c) {
    e2e::XSession x;
    ASSERT_TRUE(x.ok()) << x.error();
    // The display and nothing else: no video driver chosen for SDL.
    e2e::Child quiz(c.program.argv, {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, true,
                    scratch_.path().string());
    ASSERT_TRUE(quiz.started());
    const std::optional<std::string> window = x.visible_window(c.program.title);
    ASSERT_TRUE(window.has_value()) << "no window\n" << x.diagnose(quiz.pid());
    ASSERT_TRUE(x.wait_for_picture(*window)) << "the window shows no screen";
    ASSERT_FALSE(quiz.wait_exit(e2e::Clock::now()).has_value()) << "ended before the signal";

    ASSERT_EQ(::kill(quiz.pid(), c.signal), 0);
    const std::optional<int> status = quiz.wait_exit(e2e::Clock::now() + 30s);
    ASSERT_TRUE(status.has_value()) << "still running 30 s after the signal";
    EXPECT_EQ(*status, 128 + c.signal) << "its standard error: " << quiz.read_all_stderr();
    EXPECT_FALSE(x.run({"xdotool", "search", "--onlyvisible", "--name", c.program.title}).has_value())
        << "the window stayed";
  }

  void in_terminal(const Case& c) {
    tmux::Session t(80, 25, scratch_.path().string());
    const std::string before = tmux::stty_modes(t, scratch_.path() / "modes-before");
    ASSERT_FALSE(before.empty()) << "stty -g wrote nothing";
    std::string line;
    for (const std::string& a : c.program.argv) line += (line.empty() ? "" : " ") + tmux::shell_quote(a);
    t.shell(line);
    tmux::Screen last;
    ASSERT_TRUE(t.wait_for_text(kTitleLine, &last)) << "no title screen: " << last.text(1);
    ASSERT_EQ(t.format("#{alternate_on}"), "1");
    const int pid = t.foreground_child();
    ASSERT_GT(pid, 0);

    ASSERT_EQ(::kill(pid, c.signal), 0);
    tmux::expect_shell_back(t, std::to_string(128 + c.signal));
    EXPECT_FALSE(t.capture().contains(kTitleLine)) << "the quiz is still in view";
    EXPECT_EQ(tmux::stty_modes(t, scratch_.path() / "modes-after"), before) << "the terminal's modes were not restored";
  }

  Scratch scratch_;
};

TEST_P(Ending, RestoresAndReports) {
  const Case& c = GetParam();
  if (c.program.host == Host::Window)
    in_window(c);
  else
    in_terminal(c);
}

INSTANTIATE_TEST_SUITE_P(Signals, Ending, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.program.name) + "_" + signal_name(param.param.signal);
                         });

}  // namespace
