// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/text_video.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/machine.h"

namespace pc {

namespace {

TextState& text() { return machine().text; }

std::size_t cell_index(int col0, int row0) {
  return static_cast<std::size_t>(row0) * kTextCols + static_cast<std::size_t>(col0);
}

std::uint8_t* cell(TextState& t, int col0, int row0) { return t.cells.data() + cell_index(col0, row0) * 2; }

void blank_rows(TextState& t, int left0, int right0, int top0, int bottom0, std::uint8_t attr, std::uint32_t write) {
  for (int r = top0; r <= bottom0; ++r)
    for (int c = left0; c <= right0; ++c) {
      std::uint8_t* p = cell(t, c, r);
      p[0] = ' ';
      p[1] = attr;
      t.written[cell_index(c, r)] = write;
    }
}

// Scrolls the rectangle up one row, each cell's write with it; the new bottom
// row is blank in `attr`.
void scroll_up(TextState& t, int left0, int right0, int top0, int bottom0, std::uint8_t attr) {
  const auto width = static_cast<std::size_t>(right0 - left0 + 1);
  for (int r = top0; r < bottom0; ++r) {
    std::memmove(cell(t, left0, r), cell(t, left0, r + 1), width * 2);
    std::memmove(&t.written[cell_index(left0, r)], &t.written[cell_index(left0, r + 1)], width * sizeof(std::uint32_t));
  }
  blank_rows(t, left0, right0, bottom0, bottom0, attr, machine().screen_writes);
}

void clear_screen(TextState& t) {
  blank_rows(t, 0, kTextCols - 1, 0, kTextRows - 1, 0x07, machine().next_screen_write());
  t.cursor_col = 0;
  t.cursor_row = 0;
}

}  // namespace

void bios_set_mode(VideoMode mode) {
  Machine& m = machine();
  m.mode = mode;
  TextState& t = m.text;
  clear_screen(t);
  t.win_left = 1;
  t.win_top = 1;
  t.win_right = kTextCols;
  t.win_bottom = kTextRows;
  t.attribute = 0x07;
  t.cursor_start = 6;
  t.cursor_end = 7;
  if (mode == VideoMode::Ega640x350) m.gfx.pixels.fill(0);
  m.picture_changed();
}

void set_text_mode() {
  Machine& m = machine();
  if (m.mode != VideoMode::Text80x25) {
    bios_set_mode(VideoMode::Text80x25);
    return;
  }
  TextState& t = m.text;
  t.win_left = 1;
  t.win_top = 1;
  t.win_right = kTextCols;
  t.win_bottom = kTextRows;
}

void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) {
  text().cursor_start = start_line;
  text().cursor_end = end_line;
  machine().picture_changed();
}

void hide_cursor() { set_cursor_shape(0x20, 0x00); }

void text_window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kTextCols || bottom > kTextRows || left > right || top > bottom) return;
  TextState& t = text();
  t.win_left = left;
  t.win_top = top;
  t.win_right = right;
  t.win_bottom = bottom;
  t.cursor_col = left - 1;
  t.cursor_row = top - 1;
}

void text_attribute(std::uint8_t attribute) { text().attribute = attribute; }

void text_background(int color) {
  TextState& t = text();
  t.attribute = static_cast<std::uint8_t>((t.attribute & 0x8F) | ((color * 16) & 0x70));
}

void clear_window() {
  TextState& t = text();
  blank_rows(t, t.win_left - 1, t.win_right - 1, t.win_top - 1, t.win_bottom - 1, t.attribute,
             machine().next_screen_write());
  t.cursor_col = t.win_left - 1;
  t.cursor_row = t.win_top - 1;
  machine().picture_changed();
}

void move_cursor(int col, int row) {
  TextState& t = text();
  const int c = t.win_left - 1 + col;
  const int r = t.win_top - 1 + row;
  if (col < 1 || row < 1 || c > t.win_right || r > t.win_bottom) return;
  t.cursor_col = c - 1;
  t.cursor_row = r - 1;
}

void write_text(std::string_view s) {
  TextState& t = text();
  const std::uint32_t write = machine().next_screen_write();
  for (const char ch : s) {
    std::uint8_t* p = cell(t, t.cursor_col, t.cursor_row);
    p[0] = static_cast<std::uint8_t>(ch);
    p[1] = t.attribute;
    t.written[cell_index(t.cursor_col, t.cursor_row)] = write;
    ++t.cursor_col;
    if (t.cursor_col > t.win_right - 1) {
      t.cursor_col = t.win_left - 1;
      ++t.cursor_row;
      if (t.cursor_row > t.win_bottom - 1) {
        t.cursor_row = t.win_bottom - 1;
        scroll_up(t, t.win_left - 1, t.win_right - 1, t.win_top - 1, t.win_bottom - 1, t.attribute);
      }
    }
  }
  machine().picture_changed();
}

void write_text_number(std::string_view format, int number) {
  // Formatted piece by piece, with no allocation: the programs write these while
  // they run.
  const std::size_t at = format.find("%d");
  if (at == std::string_view::npos) {
    write_text(format);
    return;
  }
  char digits[16] = {};
  const int n = std::snprintf(digits, sizeof digits, "%d", number);
  write_text(format.substr(0, at));
  write_text(std::string_view(digits, n > 0 ? static_cast<std::size_t>(n) : 0));
  write_text(format.substr(at + 2));
}

void copy_to_text_video(const std::uint8_t* bytes) {
  std::memcpy(text().cells.data(), bytes, kTextScreenBytes);
  text().written.fill(machine().next_screen_write());
  machine().picture_changed();
}

void teletype_write(std::string_view s) {
  Machine& m = machine();
  TextState& t = m.text;
  // Line ends alone move what is there and write nothing.
  std::uint32_t write = 0;
  // The BIOS teletype scrolls in a blank row in the attribute of the cell where
  // the cursor stands, at the start of the bottom row.
  auto line_feed = [&t] {
    if (t.cursor_row == kTextRows - 1)
      scroll_up(t, 0, kTextCols - 1, 0, kTextRows - 1, cell(t, 0, kTextRows - 1)[1]);
    else
      ++t.cursor_row;
  };
  for (const char ch : s) {
    if (ch == '\n') {
      // DOS turns a line end into CR LF on the console.
      t.cursor_col = 0;
      line_feed();
      continue;
    }
    if (ch == '\r') {
      t.cursor_col = 0;
      continue;
    }
    // The BIOS teletype writes the character and keeps the cell's attribute.
    cell(t, t.cursor_col, t.cursor_row)[0] = static_cast<std::uint8_t>(ch);
    if (write == 0) write = m.next_screen_write();
    t.written[cell_index(t.cursor_col, t.cursor_row)] = write;
    if (++t.cursor_col == kTextCols) {
      t.cursor_col = 0;
      line_feed();
    }
  }
  m.picture_changed();
}

}  // namespace pc
