// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The rules quiz run for real in a terminal: a tmux server of the test's own, the
// built program, keys typed with send-keys and the screen read back with its
// colours. Each screen the program waits at is compared cell for cell with the
// machine's own screen at the same point of a headless run that got the same keys
// (what the window host draws), and the terminal is checked after every way out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"
#include "tests/e2e/support/quiz_player.h"
#include "tests/e2e/support/shell_checks.h"
#include "tests/e2e/support/tmux_session.h"
#include "tests/hosts/terminal/reference_glyphs.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using quizplay::Answer;
using quizplay::Cells;
using quizplay::Policy;
using quizplay::replay;
using quizplay::Stop;
using tmux::expect_shell_back;
using tmux::stty_modes;

const fs::path kBuildDir = QUIZ_BUILD_DIR;
const std::string kProgram = RULEQUIZ_PATH;

bool blank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// Cells whose glyph, background or blink differ, or whose foreground differs where
// there is ink to see.
std::vector<std::string> differences(const tmux::Screen& got, const Cells& want) {
  std::vector<std::string> out;
  if (got.width < pc::kTextCols || got.height < pc::kTextRows) return {"the pane is too small"};
  for (int row = 1; row <= pc::kTextRows; ++row)
    for (int col = 1; col <= pc::kTextCols; ++col) {
      const auto i = static_cast<std::size_t>((row - 1) * pc::kTextCols + (col - 1)) * 2;
      const std::uint8_t ch = want[i], attr = want[i + 1];
      const tmux::Cell& g = got.at(col, row);
      const bool same = g.glyph == reference::glyph(ch) && g.bg == ((attr >> 4) & 7) &&
                        g.blink == ((attr & 0x80) != 0) && (blank(ch) || g.fg == (attr & 0x0F));
      if (!same)
        out.push_back(std::to_string(col) + "," + std::to_string(row) + ": wants " + std::to_string(ch) + "/" +
                      std::to_string(attr) + ", shows U+" + std::to_string(static_cast<long>(g.glyph)) + " fg " +
                      std::to_string(g.fg) + " bg " + std::to_string(g.bg) + (g.blink ? " blink" : ""));
    }
  return out;
}

std::string first_differences(const std::vector<std::string>& d) {
  std::string s = std::to_string(d.size()) + " cells differ:";
  for (std::size_t i = 0; i < d.size() && i < 6; ++i) s += "\n  " + d[i];
  return s;
}

// Waits until the pane shows `want` cell for cell.
::testing::AssertionResult shows(const tmux::Session& t, const Cells& want, const std::string& what) {
  tmux::Screen last;
  if (t.wait_for([&want](const tmux::Screen& s) { return differences(s, want).empty(); }, &last))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": " << first_differences(differences(last, want));
}

std::int64_t epoch_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The quiz started in the pane, up to its first question: the title checked
// against the headless run, the seed found as the second whose first question the
// pane shows. Returns that run's stops. `program` is started in `cwd` (by default
// the folder of the screen files, `dir`).
std::vector<Stop> start_quiz(const tmux::Session& t, const fs::path& dir, const Policy& policy,
                             const std::string& env = "", const std::string& program = kProgram,
                             const fs::path& cwd = {}) {
  const std::vector<Stop> title_run = replay(epoch_seconds(), dir, policy);
  if (title_run.empty()) {
    ADD_FAILURE() << "the headless run never waited at the title";
    return {};
  }
  t.shell("cd " + tmux::shell_quote((cwd.empty() ? dir : cwd).string()) + " && " + env + " " +
          tmux::shell_quote(program));
  EXPECT_TRUE(shows(t, title_run[0].screen, "title"));
  EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag}"), "1 0") << "alternate screen, no cursor";
  const std::int64_t before = epoch_seconds();
  t.keys(title_run[0].key.tmux);
  if (!t.wait_for_text("Question No. 1")) {
    ADD_FAILURE() << "no first question";
    return {};
  }
  const std::int64_t after = epoch_seconds();
  std::vector<std::vector<Stop>> candidates;
  for (std::int64_t s = before - 1; s <= after + 1; ++s) candidates.push_back(replay(s, dir, policy));
  tmux::Screen last;
  std::vector<Stop> found;
  t.wait_for(
      [&](const tmux::Screen& screen) {
        for (const auto& c : candidates)
          if (c.size() > 1 && differences(screen, c[1].screen).empty()) {
            found = c;
            return true;
          }
        return false;
      },
      &last);
  if (found.empty() && candidates.front().size() > 1)
    ADD_FAILURE() << "the first question matches no headless run: "
                  << first_differences(differences(last, candidates.front()[1].screen));
  else if (found.empty())
    ADD_FAILURE() << "the headless run has no first question";
  return found;
}

// Plays the stops from `from` on: each screen must show before its key is typed.
void play(const tmux::Session& t, const std::vector<Stop>& stops, std::size_t from) {
  for (std::size_t i = from; i < stops.size(); ++i) {
    const Stop& s = stops[i];
    ASSERT_TRUE(shows(t, s.screen, s.state));
    t.keys(s.key.tmux);
    if (s.right_answer) {
      // The feedback shows for a second, yellow on red.
      EXPECT_TRUE(t.wait_for([](const tmux::Screen& sc) {
        return sc.text(22, 37, 7) == "CORRECT" && sc.at(37, 22).fg == 14 && sc.at(37, 22).bg == 4;
      })) << s.state;
    }
  }
}

TEST(RulequizInTmux, AWholeTestMatchesTheMachineScreenForScreen) {
  tmux::Session t(80, 25, kBuildDir);
  Policy policy;
  policy.answer = [](int position) { return position == 1 ? Answer::Right : Answer::Wrong; };
  const std::vector<Stop> stops = start_quiz(t, kBuildDir, policy, "COLORTERM=truecolor");
  ASSERT_GE(stops.size(), 2u);
  // title, 20 questions, 19 wrong-answer prompts, the results, the closing screen
  ASSERT_EQ(stops.size(), 42u);
  EXPECT_EQ(stops[41].state, "closing");
  play(t, stops, 1);
  // The closing key is the program's: nothing is typed at the shell's prompt on
  // its behalf.
  EXPECT_TRUE(t.wait_for_format("#{alternate_on}", "0"));
  EXPECT_TRUE(t.wait_for_format("#{pane_current_command}", "bash"));
  const tmux::Screen after = t.capture();
  for (int r = 1; r <= after.height; ++r)
    EXPECT_NE(after.text(r).rfind("$ z", 0), 0u) << "typed at the prompt: " << after.text(r);
  expect_shell_back(t, "0");
}

// The Debian package, installed into a throwaway root, started from / in a
// plain shell: it finds its screens beside it and plays a whole test as the
// build does.
TEST(RulequizInTmux, TheInstalledPackagePlaysAWholeTestFromTheRootFolder) {
  const fs::path program = fs::path(PACKAGE_ROOT) / "usr/bin/rulequiz";
  ASSERT_TRUE(fs::is_regular_file(program)) << program;
  tmux::Session t(80, 25, "/");
  Policy policy;
  policy.answer = [](int position) { return position == 3 ? Answer::Right : Answer::Wrong; };
  const std::vector<Stop> stops = start_quiz(t, kBuildDir, policy, "", program.string(), "/");
  ASSERT_EQ(stops.size(), 42u);
  play(t, stops, 1);
  expect_shell_back(t, "0");
}

// At a question only Escape, the main row's 1 to 5 and the keys with negative
// key values answer. F11, F12, Ctrl+Up and Alt+Right (words only the enhanced BIOS
// read gives) and the keypad's digits (application mode) are ignored, as in the
// window. A held key answers once: its auto-repeat is never a new key. The rest
// of the test then goes on screen for screen, so no key was taken for another.
TEST(RulequizInTmux, KeysAQuestionIgnoresAndAHeldKeyAnswerAsInTheWindow) {
  tmux::Session t(80, 25, kBuildDir);
  Policy policy;
  policy.answer = [](int position) { return position == 1 ? Answer::Right : Answer::Wrong; };
  const std::vector<Stop> stops = start_quiz(t, kBuildDir, policy);
  ASSERT_GE(stops.size(), 4u);
  EXPECT_EQ(t.format("#{keypad_flag}"), "1") << "the keypad is not in application mode";
  for (const char* ignored : {"F11", "F12", "C-Up", "M-Right", "KP1", "KP2", "KP3", "KP4", "KP5"}) t.keys(ignored);
  // Held: a first repeat after a quarter of a second, then one every 30 ms until
  // the second question has come and ten more after it. They go through one
  // control client, each sent once the one before has reached the pane, so no
  // two of them are further apart than the host's repeat window, however busy
  // the machine is with starting processes.
  {
    tmux::ControlClient typist(t);
    ASSERT_TRUE(typist.ok()) << "no control client";
    ASSERT_TRUE(typist.keys(stops[1].key.tmux));
    std::atomic<bool> second_question{false};
    std::atomic<bool> all_sent{true};
    std::thread holding([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      for (int after = 0; after < 10;) {
        if (!typist.keys(stops[1].key.tmux)) {
          all_sent = false;
          return;
        }
        if (second_question) ++after;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
    });
    EXPECT_TRUE(t.wait_for_text("Question No. 2"));
    second_question = true;
    holding.join();
    ASSERT_TRUE(all_sent) << "a repeat did not reach the pane";
  }
  // Let go: the next key comes at least a second after the last repeat reached
  // the pane, past the repeat window.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  play(t, stops, 2);
  expect_shell_back(t, "0");
}

TEST(RulequizInTmux, SixteenColoursAndEscapeToTheClosingScreen) {
  tmux::Session t(80, 25, kBuildDir);
  Policy policy;
  policy.answer = [](int) { return Answer::Escape; };
  policy.at_closing = ' ';
  const std::vector<Stop> stops = start_quiz(t, kBuildDir, policy, "env -u COLORTERM");
  ASSERT_EQ(stops.size(), 3u);  // title, question 1, closing
  // The pane holds the terminal's own 16 colours, no 24-bit ones.
  const std::string raw = t.command("capture-pane -p -e -t t");
  EXPECT_EQ(raw.find("38;2;"), std::string::npos) << "24-bit colour without COLORTERM";
  EXPECT_NE(raw.find("\x1b[41m"), std::string::npos) << "no ANSI red background";
  play(t, stops, 1);
  expect_shell_back(t, "0");
}

TEST(RulequizInTmux, EndingSignalsInMidQuestionRestoreTheTerminal) {
  // The shell reports a death by signal n as status 128 + n.
  const int signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (const int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    tmux::Session t(80, 25, kBuildDir);
    const std::vector<Stop> stops = start_quiz(t, kBuildDir, Policy{});
    ASSERT_GE(stops.size(), 2u);
    const int pid = t.foreground_child();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, sig), 0);
    expect_shell_back(t, std::to_string(128 + sig));
  }
}

TEST(RulequizInTmux, CtrlZHandsTheTerminalBackAndFgRedrawsIt) {
  tmux::Session t(80, 25, kBuildDir);
  Policy policy;
  policy.answer = [](int) { return Answer::Escape; };
  const std::vector<Stop> stops = start_quiz(t, kBuildDir, policy);
  ASSERT_EQ(stops.size(), 3u);
  t.keys("C-z");
  EXPECT_TRUE(t.wait_for_text("Stopped"));
  EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.shell("fg");
  play(t, stops, 1);  // the question again, whole, then Escape and the closing screen
  expect_shell_back(t, "0");
}

// The state letter of /proc/PID/stat ('T': stopped) comes to be `state`, within a
// minute; false when the process is gone.
bool wait_for_process_state(int pid, char state) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const std::size_t after_name = stat.rfind(") ");
    if (after_name != std::string::npos && after_name + 2 < stat.size() && stat[after_name + 2] == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Started as a background job, from bash and from dash, it takes nothing of the
// terminal: it stops (SIGTTOU, as any full-screen program), the shell keeps its
// screen, its modes and its keys, and no answer of the terminal's lands at the
// prompt. Brought to the foreground it shows its title, and Ctrl+C ends it.
TEST(RulequizInTmux, ABackgroundJobStopsUntilBroughtToTheForeground) {
  for (const std::string shell : {"bash", "dash"}) {
    SCOPED_TRACE(shell);
    tmux::Session t(80, 25, kBuildDir);
    if (shell != "bash") {
      t.shell("exec env PS1='$ ' " + shell + " -i");
      // Its prompt, under the line that started it: it reads now.
      ASSERT_TRUE(t.wait_for([](const tmux::Screen& s) { return s.text(2).rfind("$ ", 0) == 0; }));
    }
    t.shell("./rulequiz --terminal & echo job=$!");
    tmux::Screen last;
    int pid = 0;
    ASSERT_TRUE(t.wait_for(
        [&pid](const tmux::Screen& s) {
          for (int r = 1; r <= s.height && pid == 0; ++r)
            if (const std::string line = s.text(r); line.rfind("job=", 0) == 0) pid = std::atoi(line.c_str() + 4);
          return pid > 0;
        },
        &last));
    ASSERT_TRUE(wait_for_process_state(pid, 'T')) << "the job did not stop";
    t.shell("jobs");
    EXPECT_TRUE(t.wait_for_text("Stopped", &last)) << "the shell does not say it stopped: " << last.text(3);
    t.shell("echo alive-$((6*7))");
    EXPECT_TRUE(t.wait_for_text("alive-42", &last)) << "the shell does not answer: " << last.text(1);
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{pane_current_command}"), "0 1 " + shell);
    EXPECT_FALSE(t.capture().contains("1;2c")) << "the terminal's answer landed at the prompt";
    t.shell("fg");
    EXPECT_TRUE(t.wait_for_text("Press any key to begin", &last)) << "no title after fg: " << last.text(1);
    EXPECT_EQ(t.format("#{alternate_on}"), "1");
    t.keys("C-c");
    EXPECT_TRUE(t.wait_for_format("#{alternate_on}", "0"));
    EXPECT_TRUE(t.wait_for_format("#{pane_current_command}", shell));
    t.keys("C-u");
    t.shell("echo status=$? ok-$((6*7))");
    EXPECT_TRUE(t.wait_for_text("status=130 ok-42", &last)) << last.text(1);
    EXPECT_FALSE(t.capture().contains("1;2c")) << "the terminal's answer landed at the prompt";
  }
}

// Under a user's own tight limit of descriptors: with none left for the screen
// files the screen says what the program says of a file it cannot open, and
// standard error says why.
TEST(RulequizInTmux, WithNoDescriptorLeftItSaysWhy) {
  const tests::ScratchFolder scratch("rulequiz-limits");
  const fs::path err = scratch / "stderr";
  tmux::Session t(80, 25, kBuildDir);
  t.shell("(ulimit -n 7; exec ./rulequiz --terminal 2>" + tmux::shell_quote(err.string()) + ")");
  tmux::Screen last;
  ASSERT_TRUE(t.wait_for_text("Press any key for DOS", &last)) << last.text(1);
  EXPECT_TRUE(last.contains("Unable to find file")) << last.text(1);
  t.keys("Space");
  expect_shell_back(t, "1");  // as for a screen file that is not there
  const std::string said = tests::read_file(err);
  EXPECT_NE(said.find("SCREEN2: cannot be opened: Too many open files\n"), std::string::npos) << said;
}

// Under a user's own small stack it runs as ever.
TEST(RulequizInTmux, WithASmallStackItRuns) {
  tmux::Session t(80, 25, kBuildDir);
  t.shell("(ulimit -s 64; exec ./rulequiz --terminal)");
  tmux::Screen last;
  EXPECT_TRUE(t.wait_for_text("Press any key to begin", &last)) << last.text(1);
  t.keys("C-c");
  expect_shell_back(t, "130");
}

TEST(RulequizInTmux, CtrlCEndsWithStatus130) {
  tmux::Session t(80, 25, kBuildDir);
  const std::vector<Stop> stops = start_quiz(t, kBuildDir, Policy{});
  ASSERT_GE(stops.size(), 2u);
  t.keys("C-c");
  expect_shell_back(t, "130");
}

TEST(RulequizInTmux, ATerminalTooSmallSaysSoAndRedrawsWhenResized) {
  tmux::Session t(70, 20, kBuildDir);
  const std::vector<Stop> title_run = replay(epoch_seconds(), kBuildDir, Policy{});
  ASSERT_FALSE(title_run.empty());
  t.shell("./rulequiz");
  tmux::Screen last;
  EXPECT_TRUE(t.wait_for(
      [](const tmux::Screen& s) {
        const std::string line = s.text(1);
        return line.find("80 x 25") != std::string::npos && line.find("70 x 20") != std::string::npos;
      },
      &last))
      << last.text(1);
  for (int r = 2; r <= last.height; ++r) EXPECT_EQ(last.text(r), std::string(70, ' ')) << "row " << r;
  // A key typed while the message shows answers nothing: the title is still
  // there once the terminal is big enough.
  t.keys("1");
  // Narrower than the message: it wraps between words and reads whole.
  t.resize(24, 10);
  const std::string narrow = "The quiz needs 80 x 25; this terminal is 24 x 10. Ctrl+C leaves.";
  std::string joined;
  EXPECT_TRUE(t.wait_for(
      [&](const tmux::Screen& s) {
        joined.clear();
        for (int r = 1; r <= s.height; ++r) {
          std::string line = s.text(r);
          while (!line.empty() && line.back() == ' ') line.pop_back();
          if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
        }
        return joined == narrow;
      },
      &last))
      << joined;
  t.resize(100, 30);
  EXPECT_TRUE(shows(t, title_run[0].screen, "title after the resize"));
  t.keys("C-c");
  expect_shell_back(t, "130");
}

TEST(RulequizInTmux, AFrameFullOfControlBytesChangesNothingInTheTerminal) {
  const tests::ScratchFolder scratch("rulequiz-tmux");
  const fs::path& dir = scratch.path();
  fs::copy_file(kBuildDir / "SCREEN2", dir / "SCREEN2", fs::copy_options::overwrite_existing);
  // Title, modes, alternate screen, wrap, insert, origin, scroll region, mouse,
  // keypad, charsets, reset; as 7-bit and 8-bit controls.
  const std::string attack =
      "\x1b]2;OWNED\x07\x1b]0;OWNED\x1b\\\x1b[?1049l\x1b[?25h\x1b[?7l\x1b[4h\x1b[?6h\x1b[5;10r\x1b[?1000h"
      "\x1b[?1006h\x1b=\x1b[?1h\x0e\x1b(0\x9b?1000h\x9d"
      "2;OWNED\x9c\x1b"
      "c\r\n\b\t\x07";
  std::string bytes;
  while (bytes.size() < pc::kTextScreenBytes) bytes += attack;
  bytes.resize(pc::kTextScreenBytes);
  std::ofstream(dir / "SCREEN1", std::ios::binary) << bytes;

  tmux::Session t(80, 25, dir);
  const std::string flags =
      "#{pane_title}|#{insert_flag}|#{keypad_flag}|#{keypad_cursor_flag}|#{mouse_any_flag}|#{mouse_sgr_flag}|"
      "#{mouse_standard_flag}|#{wrap_flag}|#{origin_flag}|#{scroll_region_upper}|#{scroll_region_lower}";
  const std::string before = t.format(flags);
  Policy policy;
  policy.answer = [](int) { return Answer::Escape; };
  const std::vector<Stop> stops = start_quiz(t, dir, policy);
  ASSERT_EQ(stops.size(), 3u);
  // Only the keypad's application mode is ours, while the program runs.
  std::string running = before;
  const std::size_t keypad_at = [&] {
    std::size_t at = 0;
    for (int bars = 0; bars < 2; ++bars) at = running.find('|', at) + 1;
    return at;
  }();
  running.replace(keypad_at, 1, "1");
  EXPECT_EQ(t.format(flags), running) << "while the frame shows";
  EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag}"), "1 0");
  // The frame's own top row shows its bytes as glyphs (ESC as an arrow...).
  const tmux::Screen s = t.capture();
  std::string top;
  for (std::size_t i = 0; i < 160; i += 2) {
    const char32_t g = reference::glyph(static_cast<std::uint8_t>(bytes[i]));
    top += tmux::Screen{1, 1, {tmux::Cell{g}}}.text(1);
  }
  EXPECT_EQ(s.text(1), top);
  play(t, stops, 1);
  expect_shell_back(t, "0");
  EXPECT_EQ(t.format(flags), before) << "after the program";
}

// ---- The terminal's hard cases ---------------------------------------------------------

// The title as the headless host shows it.
Cells title_screen() {
  const std::vector<Stop> title_run = replay(epoch_seconds(), kBuildDir, Policy{});
  return title_run.empty() ? Cells{} : title_run[0].screen;
}

tests::ScratchFolder scratch_dir(const std::string& name) { return tests::ScratchFolder("rulequiz-" + name); }

// Whether a process is still there (a zombie counts as gone).
bool alive(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Its user and system CPU time so far, in clock ticks.
long cpu_ticks(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST(RulequizInTmux, ATerminalThatGoesAwayWithHangUpsIgnoredEndsItWithStatus129) {
  // nohup and some multiplexers leave SIGHUP ignored: then the only word of the
  // hang-up is what the terminal's input says.
  const tests::ScratchFolder scratch = scratch_dir("hangup");
  const fs::path& dir = scratch.path();
  const fs::path status_file = dir / "status";
  int pid = 0;
  {
    tmux::Session t(80, 25, kBuildDir);
    t.shell("trap '' HUP; " + tmux::shell_quote(kProgram) + "; echo $? > " + tmux::shell_quote(status_file.string()));
    ASSERT_TRUE(shows(t, title_screen(), "title"));
    pid = t.foreground_child();
    ASSERT_GT(pid, 0);
    t.command("kill-session -t t");
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (alive(pid) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (alive(pid)) {
    const long before = cpu_ticks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long used = cpu_ticks(pid) - before;
    ::kill(pid, SIGKILL);
    FAIL() << "still running 30 s after the hang-up, using " << 100 * used / ::sysconf(_SC_CLK_TCK) << " % of a core";
  }
  std::string status;
  for (int i = 0; i < 500 && status.empty(); ++i) {
    std::ifstream in(status_file);
    std::getline(in, status);
    if (status.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status, "129");
}

TEST(RulequizInTmux, CtrlZUnderAWrapperStopsTheWholeJobAndFgGoesOn) {
  // sh -c with a command after the quiz stays as its parent, as make does.
  tmux::Session t(80, 25, kBuildDir);
  const Cells title = title_screen();
  t.shell("sh -c " + tmux::shell_quote(tmux::shell_quote(kProgram) + "; echo after=$?"));
  ASSERT_TRUE(shows(t, title, "title"));
  t.keys("C-z");
  // The shell saw the job stop: it says so and has the terminal back.
  tmux::Screen last;
  EXPECT_TRUE(t.wait_for_text("Stopped", &last)) << last.text(1);
  EXPECT_TRUE(t.wait_for_format("#{alternate_on} #{cursor_flag}", "0 1"));
  t.shell("jobs -l > /dev/null; fg");
  EXPECT_TRUE(shows(t, title, "title after fg"));
  t.keys("C-c");
  EXPECT_TRUE(t.wait_for_text("after=130", &last)) << last.text(1);
  expect_shell_back(t, "0");
}

TEST(RulequizInTmux, StandardInputClosedInMidRunStillRestoresTheTerminal) {
  const tests::ScratchFolder scratch = scratch_dir("stdin");
  const fs::path& dir = scratch.path();
  tmux::Session t(80, 25, kBuildDir);
  const std::string before = stty_modes(t, dir / "before");
  ASSERT_FALSE(before.empty());
  // Preloaded ahead of any sanitizer runtime, which is told not to mind.
  t.shell("ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD=" + tmux::shell_quote(CLOSE_STDIN_SHIM) +
          " " + tmux::shell_quote(kProgram));
  ASSERT_TRUE(shows(t, title_screen(), "title"));
  const int pid = t.foreground_child();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGUSR2), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Keys still come in: Ctrl+C ends it.
  t.keys("C-c");
  expect_shell_back(t, "130");
  EXPECT_EQ(stty_modes(t, dir / "after"), before) << "the terminal's modes were not restored";
}

// The quiz on a terminal of the test's own (a pty), for what tmux cannot stage: a
// terminal that stops reading, a standard error nobody reads.
struct PtyRun {
  int master = -1;
  int slave = -1;  // the test's own descriptor of the program's terminal
  pid_t pid = -1;
  termios initial{};  // the terminal's modes before the program
};

PtyRun start_on_pty(const fs::path& cwd, bool stderr_to_closed_pipe, const char* term = "xterm-256color",
                    unsigned short rows = 25) {
  PtyRun run;
  int slave = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = rows;
  if (::openpty(&run.master, &slave, nullptr, nullptr, &ws) != 0) return run;
  ::tcgetattr(slave, &run.initial);
  const std::string program = kProgram;
  run.pid = ::fork();
  if (run.pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    if (stderr_to_closed_pipe) {
      int p[2];
      if (::pipe(p) != 0) _exit(126);
      ::close(p[0]);
      ::dup2(p[1], 2);
    } else {
      ::dup2(slave, 2);
    }
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    ::setenv("TERM", term, 1);
    ::setenv("COLORTERM", "truecolor", 1);
    // Files are read from `cwd` only, not from the build folder beside the program.
    ::setenv("ROAD_QUIZZES_DATA", cwd.c_str(), 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  run.slave = slave;
  return run;
}

// Reads what the program wrote until `text` is among it, for at most `within`.
bool read_until(int master, const std::string& text, std::string& seen,
                std::chrono::milliseconds within = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  return seen.find(text) != std::string::npos;
}

// The exit status (128 + the signal when one ended it), or -1 when it did not end
// within `seconds`. With a `master`, what the program writes meanwhile is read
// (and dropped), as a terminal would.
int exit_status(pid_t pid, int seconds, int master = -1) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    if (std::chrono::steady_clock::now() >= until) return -1;
    if (master >= 0) {
      pollfd p{master, POLLIN, 0};
      char buf[4096];
      if (::poll(&p, 1, 20) > 0 && ::read(master, buf, sizeof buf) <= 0) master = -1;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

TEST(RulequizOnAPty, SigtermWhileTheTerminalTakesNoOutputEndsAndRestoresTheModes) {
  PtyRun run = start_on_pty(kBuildDir, false);
  ASSERT_GT(run.pid, 0);
  std::string seen;
  ASSERT_TRUE(read_until(run.master, "\x1b[?1049h", seen)) << "the quiz never took the terminal";
  // The terminal takes no more output (as after XOFF from a terminal, or a
  // stopped emulator): a resize makes the quiz redraw, and its write waits.
  ASSERT_EQ(::ioctl(run.slave, TCXONC, TCOOFF), 0);
  winsize ws{};
  ws.ws_col = 81;
  ws.ws_row = 25;
  ::ioctl(run.master, TIOCSWINSZ, &ws);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::kill(run.pid, SIGTERM), 0);
  const int status = exit_status(run.pid, 30);
  if (status < 0) {
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, nullptr, 0);
  }
  EXPECT_EQ(status, 128 + SIGTERM) << "-1: still running 30 s after SIGTERM";
  termios now{};
  ASSERT_EQ(::tcgetattr(run.master, &now), 0);
  EXPECT_TRUE(same_modes(now, run.initial)) << "the terminal stays in the quiz's modes";
  ::close(run.slave);
  ::close(run.master);
}

bool write_all(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Resizes the program's terminal to `cols` x `rows`, as an emulator does.
void resize_pty(int master, unsigned short cols, unsigned short rows) {
  winsize ws{};
  ws.ws_col = cols;
  ws.ws_row = rows;
  ::ioctl(master, TIOCSWINSZ, &ws);
}

// A terminal that takes no output (XOFF, a stopped emulator) holds up no key:
// after redraws it cannot take, Ctrl+C still ends the quiz, and the modes come
// back; the resizes it did not show are merged into the last, which it shows
// once it takes output again.
TEST(RulequizOnAPty, ATerminalThatTakesNoOutputHoldsUpNoKey) {
  for (const bool resumed : {false, true}) {
    SCOPED_TRACE(resumed ? "output taken again" : "Ctrl+C");
    PtyRun run = start_on_pty(kBuildDir, false);
    ASSERT_GT(run.pid, 0);
    std::string seen;
    ASSERT_TRUE(read_until(run.master, "Press any key", seen)) << "no title";
    ASSERT_EQ(::ioctl(run.slave, TCXONC, TCOOFF), 0);
    for (int i = 0; i < 6; ++i) {
      resize_pty(run.master, 81, 25);
      resize_pty(run.master, 80, 25);
    }
    resize_pty(run.master, 70, 20);
    if (resumed) {
      seen.clear();
      ASSERT_EQ(::ioctl(run.slave, TCXONC, TCOON), 0);
      EXPECT_TRUE(read_until(run.master, "70 x 20", seen)) << "the last size is not shown";
      resize_pty(run.master, 80, 25);
      EXPECT_TRUE(read_until(run.master, "Press any key", seen)) << "the title is not shown again";
    }
    ASSERT_TRUE(write_all(run.master, "\x03"));
    const int status = exit_status(run.pid, 30, resumed ? run.master : -1);
    if (status < 0) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(run.pid, nullptr, 0);
    }
    EXPECT_EQ(status, 130) << "-1: still running 30 s after Ctrl+C";
    termios now{};
    ASSERT_EQ(::tcgetattr(run.master, &now), 0);
    EXPECT_TRUE(same_modes(now, run.initial)) << "the terminal stays in the quiz's modes";
    ::close(run.slave);
    ::close(run.master);
  }
}

TEST(RulequizOnAPty, AFailureWithStandardErrorAClosedPipeShowsItsScreenAndEndsWithStatus1) {
  const tests::ScratchFolder scratch = scratch_dir("no-screens");
  const fs::path& empty = scratch.path();
  PtyRun run = start_on_pty(empty, true);
  ASSERT_GT(run.pid, 0);
  std::string seen;
  EXPECT_TRUE(read_until(run.master, "Unable to find file", seen)) << "no failure screen";
  EXPECT_TRUE(read_until(run.master, "Press any key for DOS", seen));
  ASSERT_EQ(::write(run.master, " ", 1), 1);
  const int status = exit_status(run.pid, 30, run.master);
  if (status < 0) ::kill(run.pid, SIGKILL);
  EXPECT_EQ(status, 1) << "141 is SIGPIPE";
  // Drained and restored: the terminal back in its modes.
  termios now{};
  ASSERT_EQ(::tcgetattr(run.master, &now), 0);
  EXPECT_TRUE(same_modes(now, run.initial));
  ::close(run.slave);
  ::close(run.master);
}

// Types `bytes` until `text` shows: a key that comes while the program still
// draws, before it empties the keyboard buffer, is dropped by the program.
bool type_until(int master, const std::string& bytes, const std::string& text, std::string& seen) {
  for (int i = 0; i < 60; ++i) {
    if (!write_all(master, bytes)) return false;
    if (read_until(master, text, seen, std::chrono::milliseconds(500))) return true;
  }
  return false;
}

// A paste whose end never comes, its start alone or with a body, holds the
// keys up only while it lasts: the keys typed after it reach the quiz, and
// Ctrl+C ends it.
TEST(RulequizOnAPty, AnUnendedPasteGivesTheKeysBack) {
  for (const std::string paste : {"\x1b[200~", "\x1b[200~12 yes\r\x1b[201"}) {
    SCOPED_TRACE(paste.size());
    PtyRun run = start_on_pty(kBuildDir, false);
    ASSERT_GT(run.pid, 0);
    std::string seen;
    ASSERT_TRUE(read_until(run.master, "Press any key", seen)) << "no title";
    ASSERT_TRUE(write_all(run.master, paste));
    EXPECT_TRUE(type_until(run.master, " ", "Question No. 1", seen)) << "the keys after the paste are lost";
    ASSERT_TRUE(write_all(run.master, "\x03"));
    const int status = exit_status(run.pid, 30, run.master);
    if (status < 0) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(run.pid, nullptr, 0);
    }
    EXPECT_EQ(status, 130);
    ::close(run.slave);
    ::close(run.master);
  }
}

// A terminal that speaks the keyboard protocol is asked for every key's press,
// repeat and release, and is given back its keyboard as it was on the way out,
// before the main screen.
TEST(RulequizOnAPty, ATerminalThatReportsEveryKeyIsAskedForReleasesAndGivenItsKeyboardBack) {
  PtyRun run = start_on_pty(kBuildDir, false);
  ASSERT_GT(run.pid, 0);
  std::string seen;
  ASSERT_TRUE(read_until(run.master, "\x1b[?u", seen)) << "no query for the keyboard protocol";
  ASSERT_TRUE(write_all(run.master, "\x1b[?0u\x1b[?62;22c"));
  ASSERT_TRUE(read_until(run.master, "\x1b[>15u", seen)) << "the protocol's reports were not asked for";
  // Space, pressed and let go, leaves the title; Escape at the question goes to
  // the closing screen, and a key there back to the shell.
  ASSERT_TRUE(type_until(run.master, "\x1b[32u\x1b[32;1:3u", "Question No. 1", seen));
  ASSERT_TRUE(type_until(run.master, "\x1b[27u\x1b[27;1:3u", "practising", seen));
  ASSERT_TRUE(write_all(run.master, "\x1b[110u\x1b[110;1:3u"));
  EXPECT_TRUE(read_until(run.master, "\x1b[?1049l", seen));
  const int status = exit_status(run.pid, 30, run.master);
  if (status < 0) ::kill(run.pid, SIGKILL);
  EXPECT_EQ(status, 0);
  const std::size_t pop = seen.rfind("\x1b[<u");
  ASSERT_NE(pop, std::string::npos) << "the keyboard was not given back";
  EXPECT_LT(pop, seen.rfind("\x1b[?1049l")) << "given back on the main screen, whose stack is not ours";
  EXPECT_EQ(seen.find("\x1b[>15u"), seen.rfind("\x1b[>15u")) << "asked more than once";
  ::close(run.slave);
  ::close(run.master);
}

// Terminals as they answer the queries for the keyboard protocol, and the bytes
// they send for Space, "1" and Ctrl+C. One that takes only some of the flags
// asked for says which when asked again; one that never says is taken to tell
// no releases. No kind leaves the quiz waiting for a release that cannot come.
struct TerminalKind {
  const char* name;
  const char* first_answer;  // to ESC [ ? u ESC [ c
  const char* second_answer;  // to the query after the push; nullptr: none comes
  const char* space;
  const char* one;
  const char* interrupt;
};

const TerminalKind kKinds[] = {
    {"NoProtocol", "\x1b[?62;22c", nullptr, " ", "1", "\x03"},
    {"FlagsOneOnly", "\x1b[?0u\x1b[?62;22c", "\x1b[?1u\x1b[?62;22c", " ", "1", "\x1b[99;5u"},
    {"FlagsOneAndTwo", "\x1b[?0u\x1b[?62;22c", "\x1b[?3u\x1b[?62;22c", " ", "1", "\x1b[99;5u"},
    {"FlagsOneTwoAndEight", "\x1b[?0u\x1b[?62;22c", "\x1b[?11u\x1b[?62;22c", "\x1b[32u\x1b[32;1:3u",
     "\x1b[49u\x1b[49;1:3u", "\x1b[99;5u"},
    // Answers the first query only, and sends keys with no event types.
    {"AnswersOnceAndTellsNoReleases", "\x1b[?1u\x1b[?62;22c", nullptr, "\x1b[32u", "\x1b[49u", "\x1b[99;5u"},
};

class EveryKindOfTerminal : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(EveryKindOfTerminal, AnswersAQuestionGoesOnAndEndsWithCtrlC) {
  const TerminalKind& k = GetParam();
  PtyRun run = start_on_pty(kBuildDir, false);
  ASSERT_GT(run.pid, 0);
  std::string seen;
  ASSERT_TRUE(read_until(run.master, "\x1b[?u\x1b[c", seen)) << "no queries";
  ASSERT_TRUE(write_all(run.master, k.first_answer));
  const bool speaks = std::string_view(k.first_answer).find("u") != std::string_view::npos;
  if (speaks) {
    ASSERT_TRUE(read_until(run.master, "\x1b[>15u\x1b[?u\x1b[c", seen)) << "the reports were not asked for";
    if (k.second_answer != nullptr) {
      ASSERT_TRUE(write_all(run.master, k.second_answer));
    }
  }
  // A second apart, as below: a key typed again sooner is a held key's repeat.
  bool asked = false;
  for (int i = 0; i < 30 && !asked; ++i) {
    ASSERT_TRUE(write_all(run.master, k.space));
    asked = read_until(run.master, "Question No. 1", seen, std::chrono::milliseconds(1000));
  }
  ASSERT_TRUE(asked) << "the title never gave way";
  // Two answers: the quiz judges the first and goes on to the second question
  // (after "Press any key for" when the first was wrong), and judges that too.
  const auto verdicts = [&seen] {
    int n = 0;
    for (const char* v : {"CORRECT", "WRONG"})
      for (std::size_t at = seen.find(v); at != std::string::npos; at = seen.find(v, at + 1)) ++n;
    return n;
  };
  for (int want = 1; want <= 2; ++want) {
    // A second apart: the same key again sooner, from a terminal that tells of
    // presses only, is a held key's auto-repeat.
    for (int i = 0; i < 15 && verdicts() < want; ++i) {
      ASSERT_TRUE(write_all(run.master, k.one));
      read_until(run.master, "no such text", seen, std::chrono::milliseconds(1000));
    }
    ASSERT_GE(verdicts(), want) << "the quiz went no further than verdict " << want - 1;
    // A wrong answer's pause ends with the prompt, which the next "1" answers.
    if (want == 1 && seen.find("WRONG") != std::string::npos) {
      ASSERT_TRUE(read_until(run.master, "Press any key for", seen, std::chrono::seconds(10)))
          << "the quiz went no further than the verdict";
    }
  }
  ASSERT_TRUE(write_all(run.master, k.interrupt));
  const int status = exit_status(run.pid, 30, run.master);
  if (status < 0) ::kill(run.pid, SIGKILL);
  EXPECT_EQ(status, 130);
  EXPECT_EQ(seen.find("\x1b[>15u") != std::string::npos, speaks);
  termios now{};
  ASSERT_EQ(::tcgetattr(run.master, &now), 0);
  EXPECT_TRUE(same_modes(now, run.initial));
  ::close(run.slave);
  ::close(run.master);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindOfTerminal, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<TerminalKind>& i) { return std::string(i.param.name); });

// Ended right after its start, before the terminal has answered its queries,
// the quiz still takes the answer, within the same bound as on any way out:
// nothing of it is left for the shell to read as typed.
struct EarlyEnd {
  const char* name;
  int signal;  // 0: Ctrl+C typed
  int status;
};

const EarlyEnd kEarlyEnds[] = {
    {"CtrlC", 0, 130}, {"Sigterm", SIGTERM, 128 + SIGTERM}, {"Sighup", SIGHUP, 128 + SIGHUP}, {"Sigint", SIGINT, 130}};

class EndedBeforeTheAnswers : public ::testing::TestWithParam<EarlyEnd> {};

TEST_P(EndedBeforeTheAnswers, LeaveNothingOfThemForTheShell) {
  const EarlyEnd& e = GetParam();
  PtyRun run = start_on_pty(kBuildDir, false);
  ASSERT_GT(run.pid, 0);
  std::string seen;
  ASSERT_TRUE(read_until(run.master, "\x1b[?u\x1b[c", seen)) << "no queries";
  if (e.signal == 0) {
    ASSERT_TRUE(write_all(run.master, "\x03"));
  } else {
    ASSERT_EQ(::kill(run.pid, e.signal), 0);
  }
  // A terminal slow to answer, as over ssh.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  ASSERT_TRUE(write_all(run.master, "\x1b[?62;22c"));
  const int status = exit_status(run.pid, 30, run.master);
  if (status < 0) ::kill(run.pid, SIGKILL);
  EXPECT_EQ(status, e.status);
  // What the shell would read next: nothing.
  termios raw = run.initial;
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(run.slave, TCSANOW, &raw), 0);
  ::fcntl(run.slave, F_SETFL, ::fcntl(run.slave, F_GETFL) | O_NONBLOCK);
  char left[64];
  const ssize_t n = ::read(run.slave, left, sizeof left);
  EXPECT_LE(n, 0) << "left for the shell: " << std::string(left, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  ::close(run.slave);
  ::close(run.master);
}

INSTANTIATE_TEST_SUITE_P(Ends, EndedBeforeTheAnswers, ::testing::ValuesIn(kEarlyEnds),
                         [](const ::testing::TestParamInfo<EarlyEnd>& i) { return std::string(i.param.name); });

// A terminal too small for the screen is asked to grow; one without an alternate
// screen (the Linux console) is left blank, not showing the quiz: the last thing
// written is a clear after the last glyph, and the keypad back in numeric mode.
TEST(RulequizOnAPty, ATerminalTooSmallIsAskedToGrowAndTheWayOutLeavesItBlank) {
  PtyRun run = start_on_pty(kBuildDir, false, "linux", 24);
  ASSERT_GT(run.pid, 0);
  std::string seen;
  EXPECT_TRUE(read_until(run.master, "\x1b[8;25;80t", seen)) << "no request for 80 x 25";
  EXPECT_TRUE(read_until(run.master, "80 x 25", seen)) << "no message";
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ::ioctl(run.master, TIOCSWINSZ, &ws);
  ASSERT_TRUE(read_until(run.master, "\x1b[?u\x1b[c", seen));
  ASSERT_TRUE(write_all(run.master, "\x1b[?62c"));  // no keyboard protocol here
  ASSERT_EQ(::kill(run.pid, SIGTERM), 0);
  const int status = exit_status(run.pid, 30, -1);
  std::string rest;
  read_until(run.master, "\x1b[?1049l", rest);
  seen += rest;
  if (status < 0) ::kill(run.pid, SIGKILL);
  EXPECT_EQ(status, 128 + SIGTERM);
  const std::size_t leave = seen.rfind("\x1b[?1049l");
  const std::size_t clear = seen.rfind("\x1b[2J");
  ASSERT_NE(leave, std::string::npos);
  ASSERT_NE(clear, std::string::npos);
  EXPECT_LT(clear, leave);
  EXPECT_LT(seen.rfind("\x1b="), seen.rfind("\x1b>")) << "the keypad left in application mode";
  EXPECT_EQ(seen.find("\x1b[<u"), std::string::npos) << "a keyboard given back that was never taken";
  ::close(run.slave);
  ::close(run.master);
}

TEST(RulequizChooser, NeitherATerminalNorADisplayIsOneLineAndStatus1) {
  const tests::ScratchFolder scratch("rulequiz-chooser");
  const fs::path err = scratch / "stderr";
  const std::string cmd = "cd " + tmux::shell_quote(kBuildDir.string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + tmux::shell_quote(kProgram) +
                          " </dev/null >/dev/null 2>" + tmux::shell_quote(err.string());
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::istringstream in(tests::read_file(err));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("terminal"), std::string::npos) << lines[0];
}

}  // namespace
