// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Tick delay, palette blanking and the keyboard flush.
#pragma once

#include <cstdint>

namespace signquiz {

// Returns once the tick count has moved on n ticks from its value at entry.
void wait_ticks(std::int16_t n);
void blank_palette();
void restore_palette();
void flush_keys();

}  // namespace signquiz
