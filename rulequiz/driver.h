// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The rules quiz's control flow: start-up, the title, tests of 20 questions on the
// frame, the score window and the try-again prompt, and the ending.
#pragma once

namespace rulequiz {

// Program entry. Ends through the closing screen, or with status 1 when the screen
// buffer cannot be allocated.
int program_main();

}  // namespace rulequiz
