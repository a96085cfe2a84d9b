// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Ways of ending the sign quiz in the middle of a test, in a real window on a
// private Xvfb with a window manager: the window's close button (Alt+F4 through
// the window manager), SIGTERM and SIGHUP. Each ends the process with the status
// that way of ending gives, and the window is gone with it. How quickly it ends
// is measured by make figures, not asserted here. And started as users may start
// it: under a small stack of their own, or a window manager that loses a map.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/support/x_session.h"

namespace {

using e2e::Child;
using e2e::Clock;
using e2e::XSession;
using namespace std::chrono_literals;

const std::string kBuild = QUIZ_BUILD_DIR;
constexpr const char* kTitle = "Road sign quiz";

struct Ending {
  const char* name;
  int signal;  // 0: the window is closed instead
  int status;  // as the parent sees it: 128 + the signal when it ends the process
};

class SignquizEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(SignquizEnding, InMidTestEndsAndTakesTheWindow) {
  const Ending& how = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  std::vector<std::string> env = x.client_env();
  // The data file is looked for in the current folder.
  Child quiz({"sh", "-c", "cd '" + kBuild + "' && exec ./signquiz"}, env);
  ASSERT_TRUE(quiz.started());
  const auto window = x.visible_window(kTitle);
  ASSERT_TRUE(window.has_value()) << "no window\n" << x.diagnose(quiz.pid());
  const std::string id = *window;
  ASSERT_TRUE(x.run({"xdotool", "windowactivate", "--sync", id}).has_value());
  // Keyboard control, the sign grid, past the instructions: the first question.
  for (const char* key : {"F2", "F1", "space"}) {
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(x.run({"xdotool", "key", key}).has_value());
  }
  std::this_thread::sleep_for(800ms);
  ASSERT_FALSE(quiz.wait_exit(Clock::now()).has_value()) << "the quiz ended before it was asked to";

  const auto asked = Clock::now();
  // A bound that any load leaves room for: a program that ignores the request
  // never ends at all.
  std::optional<int> status;
  if (how.signal == 0) {
    // Asked again, with the window given the focus again, should a request have
    // gone to no window on a loaded machine.
    // (Once the window is going, these find nothing to act on; that is fine.)
    while (!status && Clock::now() < asked + 30s) {
      x.run({"xdotool", "windowactivate", "--sync", id});
      x.run({"xdotool", "key", "alt+F4"});
      status = quiz.wait_exit(Clock::now() + 2s);
    }
  } else {
    // The shell exec'd the quiz, so the child is the quiz itself.
    ASSERT_EQ(::kill(quiz.pid(), how.signal), 0);
    status = quiz.wait_exit(asked + 30s);
  }
  const double took = std::chrono::duration<double>(Clock::now() - asked).count();
  ASSERT_TRUE(status.has_value()) << how.name << ": still running 30 s later";
  EXPECT_EQ(*status, how.status) << how.name << "; its standard error: " << quiz.read_all_stderr();
  std::printf("%s: ended in %.3f s with status %d\n", how.name, took, *status);
  EXPECT_FALSE(x.run({"xdotool", "search", "--onlyvisible", "--name", kTitle}).has_value()) << "the window stayed";
}

INSTANTIATE_TEST_SUITE_P(Ways, SignquizEnding,
                         ::testing::Values(Ending{"window closed", 0, 0}, Ending{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                           Ending{"SIGHUP", SIGHUP, 128 + SIGHUP}),
                         [](const ::testing::TestParamInfo<Ending>& param) {
                           const int sig = param.param.signal;
                           return std::string(sig == 0 ? "WindowClosed" : sig == SIGTERM ? "Sigterm" : "Sighup");
                         });

// A window manager may lose the request to map the window (one busy starting up
// did, now and then): the window is asked for again and comes, and the quiz still
// ends as a signal asks meanwhile.
TEST(SignquizWindowManager, AWindowWhoseFirstMapRequestIsLostStillComes) {
  XSession x({LOSSY_WM_PATH});
  ASSERT_TRUE(x.ok()) << x.error();
  Child quiz({"sh", "-c", "cd '" + kBuild + "' && exec ./signquiz"}, x.client_env());
  ASSERT_TRUE(quiz.started());
  const auto window = x.visible_window(kTitle);
  ASSERT_TRUE(window.has_value()) << "no window\n" << x.diagnose(quiz.pid());
  ASSERT_EQ(::kill(quiz.pid(), SIGTERM), 0);
  const auto status = quiz.wait_exit(Clock::now() + 30s);
  ASSERT_TRUE(status.has_value()) << "still running 30 s after SIGTERM";
  EXPECT_EQ(*status, 128 + SIGTERM);
}

// The machine is far larger than a small stack (ulimit -s 64): the window
// still comes, and the quiz ends as SIGTERM ends it, not by a fault.
TEST(SignquizWindow, WithASmallStackItRuns) {
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  Child quiz({"sh", "-c", "cd '" + kBuild + "' && ulimit -s 64 && exec ./signquiz"}, x.client_env());
  ASSERT_TRUE(quiz.started());
  const auto window = x.visible_window(kTitle);
  ASSERT_TRUE(window.has_value()) << "no window\n" << x.diagnose(quiz.pid());
  ASSERT_EQ(::kill(quiz.pid(), SIGTERM), 0);
  const auto status = quiz.wait_exit(Clock::now() + 30s);
  ASSERT_TRUE(status.has_value()) << "still running 30 s after SIGTERM";
  EXPECT_EQ(*status, 128 + SIGTERM);
}

}  // namespace
