// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The text video: mode 3's 80 x 25 screen in text video memory, the cursor, the
// console's text window and attribute, and the BIOS teletype.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/types.h"

namespace pc {

// Text mode 3: the display is switched (and cleared) only when it is in another
// mode; the text window becomes the whole screen.
void set_text_mode();
// A full BIOS mode set: always clears and homes the cursor, resets its shape.
void bios_set_mode(VideoMode mode);
// Cursor shape; a start line with bit 5 set (20h) hides the cursor.
void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line);
void hide_cursor();

// Text window, 1-based inclusive corners; ignored when a corner is off the screen
// or the corners are crossed. The cursor goes to the window's top-left.
void text_window(int left, int top, int right, int bottom);
void text_attribute(std::uint8_t attribute);
// Background alone: attribute = (attribute AND 8Fh) OR ((c × 16) AND 70h).
void text_background(int color);
void clear_window();
// Column and row within the window, 1-based; a place outside it is ignored.
void move_cursor(int col, int row);
// Written at the cursor in the current attribute; wraps to the window's left
// column on the next row and scrolls the window at its bottom.
void write_text(std::string_view text);
// A format with one decimal number ("%d" in it).
void write_text_number(std::string_view format, int number);
// The whole screen from 4,000 bytes, 2 a cell (segment B800h, offset 0).
void copy_to_text_video(const std::uint8_t* bytes);

// The BIOS teletype: at the cursor, keeping each cell's attribute; '\n' moves to
// the start of the next row, '\r' to the start of this one, and the whole screen
// scrolls at the bottom row.
void teletype_write(std::string_view text);

}  // namespace pc
