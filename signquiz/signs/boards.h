// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The two answer boards and the sign box.
#pragma once

namespace signquiz {

void draw_sign_grid();
void draw_description_list();
void draw_sign_box();

}  // namespace signquiz
