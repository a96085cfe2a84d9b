// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The menus, the welcome banner, the message boxes and the status strip.
#pragma once

#include <cstdint>

namespace signquiz {

// What a message box shows.
enum class BoxKind : std::int16_t { Instructions = 1, Score = 2 };

void show_control_menu();
void draw_test_menu();
void draw_welcome_banner();
void show_message_box(BoxKind kind);
void draw_instructions();
void draw_score();
void clear_status_strip();

}  // namespace signquiz
