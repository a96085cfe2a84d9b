// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// One question: the random pick, the question on screen, and the judging.
#pragma once

#include <cstdint>

namespace signquiz {

void ask_question(std::int16_t question_index);
void judge_sign_answer();
void judge_description_answer();

}  // namespace signquiz
