// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rulequiz/question_screen.h"

#include <string>

#include "common/keyboard.h"
#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/text_video.h"
#include "rulequiz/attributes.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"

namespace rulequiz {

namespace {

// Background colours.
constexpr int kRed = 4;
constexpr int kBlue = 1;

void full_screen_window() { pc::text_window(1, 1, pc::kTextCols, pc::kTextRows); }

}  // namespace

void show_question() {
  pc::text_window(6, 3, 74, 5);
  pc::text_attribute(kYellowOnRed);
  pc::move_cursor(2, 2);
  // The window's right edge wraps a two-line question: its 69th character, a blank,
  // lands in the window's first column and the second line starts under the first.
  pc::write_text(question_text(state().current_question));
  full_screen_window();
}

void show_answers() {
  pc::text_attribute(kWhiteOnBlue);
  for (int answer = 1; answer <= kAnswersPerQuestion; ++answer) {
    pc::move_cursor(kAnswerColumn, answer_row(answer));
    pc::write_text(answer_text(state().current_question, answer));
  }
}

std::int16_t key_value_of(std::uint16_t key_word) {
  const auto word = static_cast<std::int16_t>(key_word);
  return static_cast<std::int16_t>(word / 256 - 1);
}

void read_key_value(std::int16_t bound) {
  State& s = state();
  do {
    s.key_value = key_value_of(pc::bios_read_key());
  } while (s.key_value > bound);
}

void show_correct() {
  State& s = state();
  pc::move_cursor(37, 22);
  pc::write_text("CORRECT");
  ++s.score;
  while (key_still_down()) {
  }
  wait_tick_changes(18);
}

void show_wrong() {
  pc::move_cursor(8, 22);
  pc::write_text("WRONG..");
  pc::move_cursor(15, 22);
  pc::write_text("The correct answer was No.");
  const std::string number = std::to_string(correct_answer(state().current_question));
  pc::move_cursor(41, 22);
  pc::text_attribute(kWhiteOnBlack);
  pc::write_text(" " + number + " ");
  wait_tick_changes(9);
  while (key_still_down()) {
  }
  pc::move_cursor(58, 21);
  pc::text_attribute(kWhiteOnRed);
  pc::write_text("Press any key for");
  pc::move_cursor(58, 22);
  pc::write_text("the next question");
  common::flush_keys();
  // The key is left in the buffer; the driver drops it before the next answer.
  while (!pc::dos_key_available()) {
  }
}

void clear_question_areas() {
  pc::text_window(6, 21, 75, 23);
  pc::text_background(kRed);
  pc::clear_window();
  // One column wider than the question window.
  pc::text_window(6, 3, 75, 5);
  pc::clear_window();
  pc::text_window(11, 6, 75, 20);
  pc::text_background(kBlue);
  pc::clear_window();
  full_screen_window();
}

void clear_play_area() {
  pc::text_window(6, 3, 75, 23);
  pc::text_background(kBlue);
  pc::clear_window();
}

bool key_still_down() {
  // Bit 7 of the last code from the keyboard: clear for a make code (held), set for
  // a break code (released).
  return (pc::read_port_60() & 0x80) == 0;
}

void wait_tick_changes(std::int16_t n) {
  for (std::int16_t i = 0; i < n; ++i) {
    const std::uint32_t first = pc::bios_tick_count();
    while (pc::bios_tick_count() == first) {
    }
  }
}

}  // namespace rulequiz
