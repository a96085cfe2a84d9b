// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Menu keys and answer selection with the cursor keys.
#pragma once

#include <cstdint>

namespace signquiz {

// The keys a menu or message box takes (1, 2 and 3 as the menus number them).
enum class MenuKey : std::int16_t { F1 = 1, F2 = 2, Space = 3 };

// F1, F2 or Space; Escape quits; other keys are thrown away with everything
// typed behind them.
MenuKey read_menu_key();
void select_answer_by_keyboard();
// The board position under a pointer corner at (x, y).
std::int16_t grid_cell_at(std::int16_t x, std::int16_t y);
std::int16_t list_slot_at(std::int16_t x, std::int16_t y);

}  // namespace signquiz
