// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The display's character set: what each of the 256 character codes looks like,
// as a Unicode code point, and its UTF-8 bytes for the terminal.
#pragma once

#include <cstdint>
#include <string>

namespace hosts::terminal {

// Code 00h is drawn as a blank; 01h..1Fh and 7Fh as the pictures the adapter's
// font has for them; 20h..7Eh as ASCII; 80h..FFh as the PC's code page 437.
// No code maps to a control character (C0, DEL or C1).
char32_t cp437_to_unicode(std::uint8_t code);

// The UTF-8 bytes of the glyph of `code`, appended to `out`: 1 to 3 bytes, none
// of them below 20h and none a C1 control.
void append_glyph_utf8(std::uint8_t code, std::string& out);

// Number of UTF-8 bytes append_glyph_utf8 writes for `code`.
int glyph_utf8_length(std::uint8_t code);

}  // namespace hosts::terminal
