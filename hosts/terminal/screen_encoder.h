// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The 80 × 25 text screen as terminal output: glyphs through the CP437 table,
// colours as SGR sequences, and only the cells that differ from what the terminal
// already shows. Pure: it builds bytes and keeps its model of the terminal; the
// host writes them.
//
// Every byte below 20h that leaves the encoder is the ESC of one of its own CSI
// sequences: cursor moves (CUP, CUF, CUB, CHA, CNL or CUD, whichever is
// shortest), SGR, cursor show/hide (DECTCEM) and erase display (ED 2).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace hosts::terminal {

enum class ColorMode : std::uint8_t {
  Ansi16,  // SGR 30-37/90-97 and 40-47: the terminal's own 16 colours
  Rgb24,  // SGR 38;2 and 48;2: the adapter's exact colours
};

// The text cursor as the program set it.
struct CursorView {
  bool visible = false;
  int col = 0;  // 0-based
  int row = 0;
};

class ScreenEncoder {
 public:
  explicit ScreenEncoder(ColorMode mode) : mode_(mode) {}

  ColorMode mode() const { return mode_; }

  // The terminal's content is unknown (just entered, cleared by someone else,
  // resized): the next frame clears the screen and draws every cell.
  void invalidate() { known_ = false; }

  // Appends the bytes that turn the terminal's picture into `cells` (80 × 25,
  // character then attribute) with the cursor as given.
  void render(const std::array<std::uint8_t, pc::kTextScreenBytes>& cells, CursorView cursor, std::string& out);

  // The terminal is smaller than the screen: appends a clear, the size needed,
  // the size now and that Ctrl+C leaves, in words wrapped to `cols` from the top
  // left (on one line when it fits), shorter forms where the whole does not fit,
  // down to "!" in one cell. The next frame draws whole.
  void render_size_message(int cols, int rows, std::string& out);

  // Cells written by render() since construction (a cell is written when it
  // looks different from what the terminal shows).
  std::uint64_t cells_written() const { return cells_written_; }

 private:
  struct Pen {
    int fg = -1;  // -1: the terminal's default
    int bg = -1;
    bool blink = false;
  };

  void clear_screen(std::string& out);
  void move_to(int row, int col, std::string& out);
  void set_pen(std::uint8_t attribute, bool blank, std::string& out);
  void show_cursor(bool visible, std::string& out);

  ColorMode mode_;
  bool known_ = false;  // shown_, pen_ and cursor_visible_ describe the terminal
  std::array<std::uint8_t, pc::kTextScreenBytes> shown_{};
  // The terminal's foreground of a cell equals the one in shown_ (a blank may
  // have been written with whatever foreground the pen had).
  std::array<bool, pc::kTextCols * pc::kTextRows> fg_exact_{};
  Pen pen_{};
  bool cursor_known_ = false;  // the terminal's cursor is at cursor_row_, cursor_col_
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  std::uint64_t cells_written_ = 0;
};

// Whether two cells look alike: same glyph, background and blink, and the same
// foreground unless the glyph is blank.
bool cells_look_alike(std::uint8_t ch_a, std::uint8_t attr_a, std::uint8_t ch_b, std::uint8_t attr_b);

}  // namespace hosts::terminal
