// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Without a display the programs say so on one line and end with status 1; they
// never fall back to a window nobody can see. A display driver that shows nothing
// is used only when the user names it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/support/x_session.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::Child;
using e2e::Clock;
using namespace std::chrono_literals;

const fs::path kBuild = QUIZ_BUILD_DIR;

// A display number with no X server: no socket and no lock file for it.
std::string free_display() {
  for (int n = 99; n < 999; ++n)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      return ":" + std::to_string(n);
  return ":999";
}

// A private runtime folder, as a login session has one, with no Wayland socket;
// removed when the tests end.
std::string runtime_dir() {
  // mkdtemp makes it the owner's alone, as a runtime folder must be.
  static const tests::ScratchFolder dir("quiz-runtime");
  return dir.path().string();
}

struct Case {
  const char* name;
  std::vector<std::string> env;  // NAME=value set, bare NAME removed
  std::string says;  // the line names what was tried
};

std::vector<Case> cases() {
  const std::string display = free_display();
  return {
      {"nothing set", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, ""},
      {"DISPLAY names no server", {"DISPLAY=" + display, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "DISPLAY=" + display},
      {"WAYLAND_DISPLAY names nothing",
       {"DISPLAY", "WAYLAND_DISPLAY=quiz-test-nothing", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + runtime_dir()},
       "WAYLAND_DISPLAY=quiz-test-nothing"},
      {"both name nothing",
       {"DISPLAY=" + display, "WAYLAND_DISPLAY=quiz-test-nothing", "SDL_VIDEODRIVER",
        "XDG_RUNTIME_DIR=" + runtime_dir()},
       "DISPLAY=" + display},
  };
}

TEST(NoDisplay, EachProgramSaysSoOnOneLineAndEndsWithStatusOne) {
  for (const char* program : {"signquiz", "rulequiz"})
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(program) + ", " + c.name);
      Child child({(kBuild / program).string()}, c.env);
      ASSERT_TRUE(child.started());
      const auto status = child.wait_exit(Clock::now() + 30s);
      ASSERT_TRUE(status.has_value()) << "still running: it waits in a window nobody can see";
      EXPECT_EQ(*status, 1);
      const std::string err = child.read_all_stderr();
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find("display"), std::string::npos) << err;
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

// The user may ask for SDL's invisible driver (to run the quiz with no screen,
// say for a test of their own): then it is used, and the program waits as ever.
TEST(NoDisplay, AnInvisibleDriverRunsWhenTheUserNamesIt) {
  for (const char* named : {"offscreen", "dummy", "x11,offscreen"}) {
    SCOPED_TRACE(named);
    Child child({(kBuild / "signquiz").string()},
                {"DISPLAY", "WAYLAND_DISPLAY", std::string("SDL_VIDEODRIVER=") + named});
    ASSERT_TRUE(child.started());
    EXPECT_FALSE(child.wait_exit(Clock::now() + 2s).has_value()) << child.read_all_stderr();
    child.kill_now();
  }
}

}  // namespace
