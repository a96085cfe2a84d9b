// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The closing screen both quizzes end through: the closing notice on standard
// output, a wait for a key (left in the buffer for the command prompt), a farewell
// line scrolled up and off the screen, then the end of the program.
#pragma once

#include <string_view>

namespace common {

// The caller has the display in text mode 3 with an empty screen and the cursor at
// the top-left corner (each quiz gets there its own way). `pause_two_ticks` is the
// caller's own two-tick wait, run after each of the 36 line ends of the scroll.
// A non-empty `failure_message` says why the program is ending: it is shown on row
// 25 beneath the notice and written as one line on standard error. Ends the program
// with `exit_status`.
[[noreturn]] void show_closing_screen(void (*pause_two_ticks)(), int exit_status, std::string_view failure_message);

// The notice's rows as printed (rows 1 to 24 of the screen), for the tests.
inline constexpr int kClosingNoticeRows = 18;

}  // namespace common
