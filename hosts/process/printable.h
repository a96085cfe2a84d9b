// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Text from outside the program (the command line, the environment, a folder's
// name) made safe to show on one line of a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hosts::process {

// `text` with every control character (C0, DEL and C1) and every byte that is
// not part of well-formed UTF-8 shown as '?', so that nothing in it can move the
// cursor, set a title or clear the screen; cut after `max_chars` characters,
// the cut marked with "...".
std::string printable(std::string_view text, std::size_t max_chars = 160);

// `text` whole, every byte of it told: a control character (C0, DEL and C1)
// and every byte that is not part of well-formed UTF-8 written as \xHH, and a
// backslash as \\, so that a name in any bytes (a folder's) reads back
// exactly, as well-formed UTF-8 that drives nothing.
std::string escaped(std::string_view text);

}  // namespace hosts::process
