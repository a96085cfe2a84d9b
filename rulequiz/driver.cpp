// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rulequiz/driver.h"

#include "common/closing_screen.h"
#include "common/keyboard.h"
#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/text_video.h"
#include "rulequiz/attributes.h"
#include "rulequiz/ending.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/question_screen.h"
#include "rulequiz/screen_files.h"
#include "rulequiz/state.h"

namespace rulequiz {

namespace {

constexpr int kQuestionsPerTest = 20;

// Key values (scan code minus 1) the driver acts on.
constexpr std::int16_t kEscape = pc::scan::kEscape - 1;
constexpr std::int16_t kHighestAnswer = pc::scan::kDigit5 - 1;
constexpr std::int16_t kYes = pc::scan::kY - 1;
constexpr std::int16_t kNo = pc::scan::kN - 1;

void wait_for_key_without_reading() {
  while (!pc::dos_key_available()) {
  }
}

void show_results() {
  const State& s = state();
  pc::text_window(27, 10, 54, 12);
  pc::text_background(4);
  pc::clear_window();
  pc::move_cursor(3, 2);
  pc::text_attribute(kWhiteOnRed);
  pc::write_text_number("You scored  %d out of 20", s.score);
  pc::text_window(1, 1, pc::kTextCols, pc::kTextRows);
  // As long as the question heading once its number has two digits: it covers it.
  pc::move_cursor(33, 2);
  pc::text_attribute(kWhiteOnBlack);
  pc::write_text("  Test  Results  ");
  pc::move_cursor(31, 18);
  pc::text_attribute(kYellowOnBlue);
  pc::write_text(" Try again ?   Y/N ");
  common::flush_keys();
  // The prompt's reader takes this key.
  wait_for_key_without_reading();
}

void ask_question(int position) {
  State& s = state();
  pick_question();
  show_question();
  pc::move_cursor(33, 2);
  pc::text_attribute(kWhiteOnBlack);
  pc::write_text_number(" Question No. %d ", position);
  show_answers();
  // Whatever was typed before the question is on view is never an answer: the
  // title's key, keys typed during the pauses, the key after a wrong answer.
  common::flush_keys();
  read_key_value(kHighestAnswer);
  pc::text_attribute(kYellowOnRed);
  // Correct answers are 1..5, so Escape (0) and negative key values are never right.
  if (s.key_value == correct_answer(s.current_question)) {
    show_correct();
  } else if (s.key_value == kEscape) {
    end_program(EndReason::UserQuit);
  } else {
    show_wrong();
  }
  clear_question_areas();
}

// One test; true when the user asks for another.
bool run_test() {
  State& s = state();
  // The calendar time's low 16 bits are the seed.
  pc::seed_random(static_cast<std::uint16_t>(pc::calendar_time() & 0xFFFF));
  pc::copy_to_text_video(s.screen_buffer);
  s.score = 0;
  for (int position = 1; position <= kQuestionsPerTest; ++position) ask_question(position);
  clear_play_area();
  show_results();
  // Only Y and N count, told apart by scan code: either case, Ctrl or Alt held.
  // Every other key, Escape among them, does nothing here.
  do {
    read_key_value(kNo);
    common::flush_keys();
  } while (s.key_value != kNo && s.key_value != kYes);
  return s.key_value == kYes;
}

}  // namespace

int program_main() {
  reset_state();
  pc::set_text_mode();
  pc::hide_cursor();
  common::flush_keys();
  load_title_screen();
  // The title's key stays pending; the first question drops it before reading.
  wait_for_key_without_reading();
  load_frame_screen();
  while (run_test()) {
  }
  end_program(EndReason::UserQuit);
}

}  // namespace rulequiz
