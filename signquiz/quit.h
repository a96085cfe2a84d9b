// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every way out of the sign quiz after start-up.
#pragma once

#include <cstdint>

namespace signquiz {

constexpr std::int16_t kQuitNoMemory = 1;
constexpr std::int16_t kQuitEscape = 5;
constexpr std::int16_t kQuitNoDataFile = 6;
constexpr std::int16_t kQuitDamagedDataFile = 7;

// Leaves graphics, releases the store (codes above 3), shows the closing screen
// and ends the program; never returns.
[[noreturn]] void quit_program(std::int16_t code);

}  // namespace signquiz
