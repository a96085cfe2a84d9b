// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The program-wide state of the rules quiz, all in one place. Every field starts at
// 0 (the buffer pointer empty) and is put back there at program entry, so one
// process can run the program many times.
#pragma once

#include <cstdint>

namespace rulequiz {

struct State {
  std::int16_t score = 0;  // correct answers in the current test, 0..20
  std::int16_t current_question = 0;  // the question on screen, 0..49
  std::int16_t previous_question = 0;  // the last question drawn; survives a new test
  std::int16_t key_value = 0;  // the last key value read_key_value took
  std::uint8_t* screen_buffer = nullptr;  // the 4,000-byte screen image, far memory
};

State& state();
void reset_state();

}  // namespace rulequiz
