// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The PC's clocks: the BIOS tick count and the calendar.
#pragma once

#include <cstdint>

namespace pc {

// BIOS tick count since midnight, 0 .. 1,573,039.
std::uint32_t bios_tick_count();
// Calendar time in seconds.
std::int64_t calendar_time();

}  // namespace pc
