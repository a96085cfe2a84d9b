// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Answer selection with the mouse, and the Escape watch while waiting on it.
#pragma once

namespace signquiz {

void select_answer_by_mouse();
// Never waits: a waiting Escape quits, any other key is thrown away with the rest.
void poll_escape();

}  // namespace signquiz
