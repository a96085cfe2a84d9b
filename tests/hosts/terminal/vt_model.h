// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A strict model of a terminal, for checking what the screen encoder writes: it
// knows only the sequences the encoder may use and fails on anything else (any
// other control byte, sequence, a C1 code point, or a glyph printed where the
// terminal's wrap mode would decide where it lands).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace vt {

struct Cell {
  char32_t glyph = U' ';
  // Colours as the encoder named them: 0..15 for ANSI numbers turned back into
  // adapter colours, or 0xRRGGBB | 1<<24 for 24-bit; -1 the terminal's default.
  long fg = -1;
  long bg = -1;
  bool blink = false;
};

class Model {
 public:
  // Interprets `bytes`; returns an empty string or what was wrong.
  std::string feed(std::string_view bytes);

  const Cell& at(int col, int row) const { return cells_[static_cast<std::size_t>(row * pc::kTextCols + col)]; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_col() const { return col_; }
  int cursor_row() const { return row_; }
  int glyphs_printed() const { return glyphs_printed_; }
  int sgr_count() const { return sgr_count_; }
  int move_count() const { return move_count_; }

 private:
  std::string csi(char final_byte, std::string_view params);
  std::string sgr(std::string_view params);

  std::array<Cell, pc::kTextCols * pc::kTextRows> cells_{};
  int col_ = 0, row_ = 0;
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  Cell pen_{};
  int glyphs_printed_ = 0;
  int sgr_count_ = 0;
  int move_count_ = 0;
};

// The colour a terminal shows for adapter colour `c` in either mode, as Model
// records it.
long ansi_color(int c);
long rgb_color(int c);

}  // namespace vt
