// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// One question on the frame screen: the question and its answers written in their
// areas, the answer key read, the feedback shown and the areas cleared again. Also
// the quiz's two timing primitives.
#pragma once

#include <cstdint>

namespace rulequiz {

// Screen places, 1-based columns and rows; windows by their inclusive corners.
inline constexpr int kAnswerColumn = 12;
inline constexpr int answer_row(int answer) { return 4 + 3 * answer; }  // 7, 10, 13, 16, 19

// The question of current_question in the window (6,3)-(74,5), from column 7 of
// row 4, yellow on red. The window is not cleared first.
void show_question();
// The five answers of current_question at column 12 of rows 7, 10, 13, 16, 19,
// white on blue.
void show_answers();

// The key value of a BIOS key word: the word as a signed number, divided by 256
// (truncated toward zero), minus 1. The scan code minus 1 for every scan code below
// 128; negative for scan code 0 and for scan codes of 128 and more.
std::int16_t key_value_of(std::uint16_t key_word);
// Reads keys until one has a key value of at most `bound`; that value is left in
// key_value. Keys above the bound leave no trace.
void read_key_value(std::int16_t bound);

// Feedback, written in the attribute the driver set (yellow on red).
void show_correct();  // "CORRECT", score + 1, waits for the key's release, then 18 tick changes
void show_wrong();  // the right number, 9 tick changes, the release, the prompt, a key waited for

void clear_question_areas();  // question and feedback areas red, answer area blue
void clear_play_area();  // (6,3)-(75,23) blue; the window stays set

// True while the last code the keyboard sent was a key press.
bool key_still_down();
// Waits until the BIOS tick count has changed n times; n of 0 or less returns at once.
void wait_tick_changes(std::int16_t n);

}  // namespace rulequiz
