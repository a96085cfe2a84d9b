// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the rules-quiz tests share: a run of the program on a headless machine with
// its screen files in a folder of its own, a player that answers from the program's
// state, and the screen a question should leave.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "pc/machine.h"
#include "tests/support/scratch_folder.h"

namespace quiztest {

// Key words as the BIOS table gives them: scan code high, character low.
namespace key {
inline std::uint16_t word(std::uint8_t scan_code, pc::ShiftState shifts = {}) {
  return pc::bios_key_word(pc::Set1Key{scan_code, false}, shifts);
}
inline constexpr pc::ShiftState kShift{true, false, false}, kCtrl{false, true, false}, kAlt{false, false, true};
inline const std::uint16_t kEscape = word(pc::scan::kEscape);
inline const std::uint16_t kEnter = word(pc::scan::kEnter);
inline const std::uint16_t kSpace = word(pc::scan::kSpace);
inline const std::uint16_t kLowerY = word(pc::scan::kY), kUpperY = word(pc::scan::kY, kShift),
                           kCtrlY = word(pc::scan::kY, kCtrl), kAltY = word(pc::scan::kY, kAlt);
inline const std::uint16_t kLowerN = word(pc::scan::kN), kUpperN = word(pc::scan::kN, kShift),
                           kCtrlN = word(pc::scan::kN, kCtrl), kAltN = word(pc::scan::kN, kAlt);
// The digit keys of the main row, 1..9 and 0.
inline std::uint16_t digit(int d) {
  return word(static_cast<std::uint8_t>(d == 0 ? pc::scan::kDigit0 : pc::scan::kDigit1 + d - 1));
}
}  // namespace key

using Image = std::vector<std::uint8_t>;

// The screen files the build packs.
Image built_image(const char* name);

// A folder of its own holding the screen files a run should find.
class ScreenDir {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }
  void write(const char* name, const Image& bytes) const;
  void remove(const char* name) const;

 private:
  tests::ScratchFolder folder_{"rulequiz-test"};
};

// One machine, one host, one folder with the built SCREEN1 and SCREEN2.
struct QuizRun {
  QuizRun();
  int run();  // the program from its entry; its exit status
  pc::Machine machine;
  hosts::headless::HeadlessHost host;
  ScreenDir dir;
};

// Plays the quiz from inside the run: it is handed control at every wait in which
// the program wants input, looks at the screen and the program's state, and presses
// the key its plan gives for what it sees (or none, while a pause runs).
struct Plan {
  std::uint16_t title_key = key::kSpace;
  // Key for position 1..20 of test 1.. showing question 0..49; empty: the right one.
  std::function<std::optional<std::uint16_t>(int test, int position, int question)> answer;
  std::uint16_t next_key = key::kSpace;  // "Press any key for the next question"
  std::vector<std::uint16_t> prompt_keys;  // at " Try again ?   Y/N ", in turn
  std::uint16_t closing_key = key::kEnter;  // "Press any key for DOS"
  // Looks at the screen while the program waits for an answer.
  std::function<void(const pc::Machine&, int test, int position, int question)> at_question;
  // Looks at the screen while the program waits at the try-again prompt (before the
  // prompt key of that turn is pressed).
  std::function<void(const pc::Machine&, int turn)> at_prompt;
  // Looks at the closing screen while it waits for its key.
  std::function<void(const pc::Machine&)> at_closing;
};

struct PlayLog {
  int tests_started = 0;
  std::vector<int> questions;  // question numbers in the order asked, over all tests
  int prompt_turns = 0;
  bool closing_seen = false;
};

// Schedules the player; the run then goes to its end by itself.
void play(QuizRun& run, Plan plan, PlayLog& log);

// A script of steps, each run at the first wait for input at which its condition
// holds; a step may schedule timed events (key releases, looks at the screen at a
// given tick), which come before the next step. A condition that never holds ends
// the run with an error.
class Steps {
 public:
  using Ready = std::function<bool(const pc::Machine&)>;
  using Act = std::function<void(pc::Machine&)>;
  explicit Steps(QuizRun& run) : run_(run) {}
  Steps& then(Ready ready, Act act);
  Steps& press_when(Ready ready, std::uint16_t key_word);
  // Schedules the first step; call once, before the run.
  void start();

 private:
  void schedule();
  QuizRun& run_;
  std::vector<std::pair<Ready, Act>> steps_;
  std::size_t next_ = 0;
  int looks_ = 0;
};

// Conditions for Steps: what the program is waiting at.
bool always(const pc::Machine&);
Steps::Ready at_question(int position);  // its answer, with the heading on view
bool after_wrong_answer(const pc::Machine&);  // "Press any key for the next question"
bool at_try_again(const pc::Machine&);
bool at_closing_screen(const pc::Machine&);

// Presses and releases a key right now, from inside a scripted call.
void press(pc::Machine& m, std::uint16_t key_word);

// Text of `width` cells from (col, row), 1-based.
std::string cells(const pc::Machine& m, int col, int row, int width);

// What the screen should show while question `question` (at `position`) waits for
// its answer: the frame image with the heading, the question and the answers written
// where they belong.
Image expected_question_screen(const Image& frame, int question, int position);

// Cells that differ in character or in background colour, or in foreground colour
// where the character is not a blank; "col,row" each, for messages.
std::vector<std::string> visible_differences(const pc::Machine& m, const Image& expected);

// The closing screen's rows 1-24 printed whole, as the tests of common/ check them.
bool shows_closing_screen(const pc::Machine& m);

}  // namespace quiztest
