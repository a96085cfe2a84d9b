// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// --fullscreen, --window and --terminal, as users give them: a window that
// fills the screen, a window although a terminal is there, and the terminal
// insisted on where there is none.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/support/tmux_session.h"
#include "tests/e2e/support/x_session.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace {

using e2e::Child;
using e2e::Clock;
using e2e::XSession;
using namespace std::chrono_literals;

const std::string kBuild = QUIZ_BUILD_DIR;

TEST(Fullscreen, TheSignQuizStartsFillingTheScreen) {
  XSession x;  // 1280 x 1024, with a window manager
  ASSERT_TRUE(x.ok()) << x.error();
  Child quiz({kBuild + "/signquiz", "--fullscreen"}, {"DISPLAY=" + x.display()}, true, kBuild);
  const auto id = x.visible_window("Road sign quiz");
  ASSERT_TRUE(id.has_value()) << x.diagnose(quiz.pid());
  std::optional<e2e::Geometry> g;
  const auto until = Clock::now() + 60s;
  while (Clock::now() < until) {
    g = x.window_geometry(*id);
    if (g && g->x == 0 && g->y == 0 && g->width == 1280 && g->height == 1024) break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->x, 0);
  EXPECT_EQ(g->y, 0);
  EXPECT_EQ(g->width, 1280);
  EXPECT_EQ(g->height, 1024);
}

// From a shell in a terminal that also has a display: --window opens the window
// and leaves the terminal alone.
TEST(Window, TheRulesQuizOpensAWindowThoughStartedInATerminal) {
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  tmux::Session t(80, 25, kBuild);
  t.shell("DISPLAY=" + x.display() + " ./rulequiz --window");
  ASSERT_TRUE(x.visible_window("Rules of the road quiz").has_value()) << "no window";
  EXPECT_EQ(t.format("#{alternate_on}"), "0") << "it drew in the terminal too";
  EXPECT_NE(t.foreground_child(), 0) << "the quiz is not running: " << t.capture().text(1) << "\n"
                                     << t.capture().text(2);
}

TEST(Terminal, WithoutOneTheRulesQuizSaysSoAndEndsWithStatus1) {
  // Standard input /dev/null, standard output a pipe: no terminal.
  Child quiz({kBuild + "/rulequiz", "--terminal"}, {}, true, kBuild);
  const auto deadline = Clock::now() + 30s;
  std::string out;
  while (auto line = quiz.read_line(deadline)) out += *line;
  EXPECT_EQ(quiz.wait_exit(deadline), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(quiz.read_all_stderr(), "rulequiz: --terminal: standard input and output are not a terminal\n");
}

// In a real terminal that TERM says cannot be driven, --terminal says that, not
// that there is no terminal.
TEST(Terminal, WithTermDumbTheRulesQuizSaysWhatIsWrong) {
  tmux::Session t(80, 25, kBuild);
  t.shell("TERM=dumb ./rulequiz --terminal; echo \"status $?\"");
  tmux::Screen last;
  EXPECT_TRUE(t.wait_for_text("status 1", &last)) << last.text(1);
  EXPECT_TRUE(last.contains("rulequiz: --terminal: TERM is dumb, a terminal that cannot place the cursor"))
      << last.text(1) << "\n"
      << last.text(2);
}

// Without --terminal and without a display, the same reason: the terminal is
// there, its kind is what is wrong.
TEST(Terminal, WithTermDumbAndNoDisplayTheRulesQuizSaysWhatIsWrong) {
  tmux::Session t(80, 25, kBuild);
  t.shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TERM=dumb ./rulequiz; echo \"status $?\"");
  tmux::Screen last;
  EXPECT_TRUE(t.wait_for_text("status 1", &last)) << last.text(1);
  std::string said;
  for (int r = 1; r <= last.height; ++r) said += last.text(r);
  EXPECT_NE(said.find("TERM is dumb, a terminal that cannot place the cursor"), std::string::npos) << said;
  EXPECT_NE(said.find("no display is named"), std::string::npos) << said;
}

// Help and version into an output that takes nothing: the write fails, and the
// program says so on standard error and ends with status 1.
TEST(Help, IntoAFullOutputSaysWriteErrorAndEndsWithStatus1) {
  const tests::ScratchFolder scratch("options-full");
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const std::string err = (scratch / "stderr").string();
    const std::string cmd = kBuild + "/signquiz " + option + " >/dev/full 2>" + err;
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = tests::read_file(err);
    EXPECT_EQ(said, "signquiz: write error: No space left on device\n");
  }
}

}  // namespace
