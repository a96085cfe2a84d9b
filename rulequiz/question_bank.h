// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The 50 questions of the rules quiz, five answers each and the number of the right
// one, built into the program; and the draw of the next question.
#pragma once

#include <cstdint>
#include <string_view>

namespace rulequiz {

inline constexpr int kQuestionCount = 50;
inline constexpr int kAnswersPerQuestion = 5;

// Lookups by question number 0..49 and answer number 1..5.
std::string_view question_text(int question);
std::string_view answer_text(int question, int answer);
int correct_answer(int question);  // 1..5

// Draws a question number from the random generator, never the one drawn last
// (across tests too), into current_question and previous_question.
void pick_question();

}  // namespace rulequiz
