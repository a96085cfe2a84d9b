// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/terminal/screen_encoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/terminal/cp437.h"

namespace hosts::terminal {

namespace {

constexpr char kCsi[] = "\x1b[";

// A glyph without ink: its foreground colour cannot be seen.
bool is_blank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

void append_number(int n, std::string& out) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

// CSI [n] f, with n left out when it is 1 (the default of every move).
void append_move(int n, char final_byte, std::string& out) {
  out += kCsi;
  if (n != 1) append_number(n, out);
  out += final_byte;
}

std::size_t move_length(int n) { return 3 + (n == 1 ? 0 : n < 10 ? 1 : n < 100 ? 2 : 3); }

// The ANSI colour numbers run red, green, yellow, blue...; the adapter's run
// blue, green, cyan, red...: bits 0 and 2 trade places.
int ansi_index(int color) { return ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2); }

void append_rgb(int select, int color, std::string& out) {
  const std::uint32_t rgb = pc::text_rgb(color);
  append_number(select, out);
  out += ";2;";
  append_number(static_cast<int>((rgb >> 16) & 0xFF), out);
  out += ';';
  append_number(static_cast<int>((rgb >> 8) & 0xFF), out);
  out += ';';
  append_number(static_cast<int>(rgb & 0xFF), out);
}

}  // namespace

bool cells_look_alike(std::uint8_t ch_a, std::uint8_t attr_a, std::uint8_t ch_b, std::uint8_t attr_b) {
  if (cp437_to_unicode(ch_a) != cp437_to_unicode(ch_b)) return false;
  if ((attr_a & 0xF0) != (attr_b & 0xF0)) return false;  // background and blink
  return is_blank(ch_a) || (attr_a & 0x0F) == (attr_b & 0x0F);
}

void ScreenEncoder::clear_screen(std::string& out) {
  out += kCsi;
  out += "0m";
  out += kCsi;
  out += "2J";
  pen_ = Pen{};
  cursor_known_ = false;
  fg_exact_.fill(false);
}

void ScreenEncoder::move_to(int row, int col, std::string& out) {
  if (cursor_known_ && cursor_row_ == row && cursor_col_ == col) return;
  // Candidates, cheapest wins; CUP always works.
  std::size_t best_len =
      static_cast<std::size_t>(3 + (row + 1 < 10 ? 1 : 2) + (col == 0 ? 0 : 1 + (col + 1 < 10 ? 1 : 2)));
  char best = 'H';
  int best_n = 0;
  const auto consider = [&](char f, int n) {
    const std::size_t len = move_length(n);
    if (len < best_len) {
      best_len = len;
      best = f;
      best_n = n;
    }
  };
  if (cursor_known_) {
    if (row == cursor_row_) {
      if (col > cursor_col_)
        consider('C', col - cursor_col_);
      else
        consider('D', cursor_col_ - col);
      consider('G', col + 1);
    } else if (row > cursor_row_) {
      if (col == 0) consider('E', row - cursor_row_);
      if (col == cursor_col_) consider('B', row - cursor_row_);
    }
  }
  if (best == 'H') {
    out += kCsi;
    if (row != 0 || col != 0) append_number(row + 1, out);
    if (col != 0) {
      out += ';';
      append_number(col + 1, out);
    }
    out += 'H';
  } else {
    append_move(best_n, best, out);
  }
  cursor_known_ = true;
  cursor_row_ = row;
  cursor_col_ = col;
}

void ScreenEncoder::set_pen(std::uint8_t attribute, bool blank, std::string& out) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  const bool set_fg = !blank && fg != pen_.fg;
  const bool set_bg = bg != pen_.bg;
  const bool set_blink = blink != pen_.blink;
  if (!set_fg && !set_bg && !set_blink) return;
  out += kCsi;
  bool first = true;
  const auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (set_fg) {
    separate();
    if (mode_ == ColorMode::Rgb24)
      append_rgb(38, fg, out);
    else
      append_number((fg < 8 ? 30 : 90) + ansi_index(fg & 7), out);
    pen_.fg = fg;
  }
  if (set_bg) {
    separate();
    if (mode_ == ColorMode::Rgb24)
      append_rgb(48, bg, out);
    else
      append_number(40 + ansi_index(bg), out);
    pen_.bg = bg;
  }
  if (set_blink) {
    separate();
    out += blink ? "5" : "25";
    pen_.blink = blink;
  }
  out += 'm';
}

void ScreenEncoder::show_cursor(bool visible, std::string& out) {
  out += kCsi;
  out += visible ? "?25h" : "?25l";
  cursor_visible_ = visible;
}

void ScreenEncoder::render(const std::array<std::uint8_t, pc::kTextScreenBytes>& cells, CursorView cursor,
                           std::string& out) {
  const bool whole = !known_;
  if (whole) {
    show_cursor(false, out);
    clear_screen(out);
  }
  // Per cell of a row: whether it must be written (it looks different), may be
  // (its bytes changed but it looks the same: a blank with a new foreground), or
  // stays as it is.
  enum class Need : std::uint8_t { None, May, Must };
  std::array<Need, pc::kTextCols> need{};
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int col = 0; col < pc::kTextCols; ++col) {
      const auto cell = static_cast<std::size_t>(row * pc::kTextCols + col);
      const std::uint8_t ch = cells[cell * 2], attr = cells[cell * 2 + 1];
      const std::uint8_t was_ch = shown_[cell * 2], was_attr = shown_[cell * 2 + 1];
      // Under a shown cursor the foreground of a blank can be seen: it colours
      // the cursor on many terminals.
      const bool under_cursor = cursor.visible && row == cursor.row && col == cursor.col;
      Need& n = need[static_cast<std::size_t>(col)];
      if (whole || !cells_look_alike(was_ch, was_attr, ch, attr) ||
          (under_cursor && (!fg_exact_[cell] || (was_attr & 0x0F) != (attr & 0x0F))))
        n = Need::Must;
      else if (was_ch != ch || was_attr != attr)
        n = Need::May;
      else
        n = Need::None;
    }
    for (int col = 0; col < pc::kTextCols; ++col) {
      const Need n = need[static_cast<std::size_t>(col)];
      if (n == Need::None) continue;
      const auto cell = static_cast<std::size_t>(row * pc::kTextCols + col);
      const std::uint8_t ch = cells[cell * 2], attr = cells[cell * 2 + 1];
      if (n == Need::May) {
        // Worth writing only where it saves a move: the cursor is here, the pen
        // fits, and a cell that must be written follows in this row.
        const bool pen_fits = ((attr >> 4) & 7) == pen_.bg && ((attr & 0x80) != 0) == pen_.blink;
        if (!cursor_known_ || cursor_row_ != row || cursor_col_ != col || !pen_fits) continue;
        int next = col + 1;
        while (next < pc::kTextCols && need[static_cast<std::size_t>(next)] == Need::May) ++next;
        if (next == pc::kTextCols || need[static_cast<std::size_t>(next)] != Need::Must) continue;
      }
      const bool under_cursor = cursor.visible && row == cursor.row && col == cursor.col;
      if (cursor_visible_) show_cursor(false, out);  // no cursor running over the screen
      move_to(row, col, out);
      set_pen(attr, is_blank(ch) && !under_cursor, out);
      append_glyph_utf8(ch, out);
      shown_[cell * 2] = ch;
      shown_[cell * 2 + 1] = attr;
      fg_exact_[cell] = pen_.fg == (attr & 0x0F);
      ++cells_written_;
      // After the last column the cursor waits to wrap; where it goes next is
      // up to the terminal's wrap mode, so the next cell moves it explicitly.
      if (++cursor_col_ == pc::kTextCols) cursor_known_ = false;
    }
  }
  known_ = true;
  if (cursor.visible) {
    move_to(cursor.row, cursor.col, out);
    if (!cursor_visible_) show_cursor(true, out);
  } else if (cursor_visible_) {
    show_cursor(false, out);
  }
}

namespace {

// `words` laid into lines of `width` from the top left, each word whole on its
// line; empty when a word is wider than `width` or the lines are more than
// `height`.
std::vector<std::string> lay_out(const std::vector<std::string>& words, std::size_t width, std::size_t height) {
  std::vector<std::string> lines(1);
  for (const std::string& w : words) {
    if (w.size() > width) return {};
    if (!lines.back().empty() && lines.back().size() + 1 + w.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += w;
  }
  if (lines.size() > height) return {};
  return lines;
}

}  // namespace

void ScreenEncoder::render_size_message(int cols, int rows, std::string& out) {
  show_cursor(false, out);
  clear_screen(out);
  std::string now;
  append_number(cols, now);
  now += " x ";
  append_number(rows, now);
  // The longest form that fits, each size kept whole: what is needed, what the
  // terminal is, and the key that leaves (no other key is taken while the
  // screen does not fit).
  const std::vector<std::vector<std::string>> forms = {
      {"The", "quiz", "needs", "80 x 25;", "this", "terminal", "is", now + ".", "Ctrl+C", "leaves."},
      {"Needs", "80 x 25,", "is", now + ".", "Ctrl+C", "leaves."},
      {"Needs", "80 x 25.", "Ctrl+C", "leaves."},
      {"80x25?", "Ctrl+C"},
      {"80x25"},
      {"!"},
  };
  const std::size_t width = cols > 0 ? static_cast<std::size_t>(cols) : std::size_t{80};
  const std::size_t height = rows > 0 ? static_cast<std::size_t>(rows) : std::size_t{25};
  std::vector<std::string> lines;
  for (const auto& form : forms) {
    lines = lay_out(form, width, height);
    if (!lines.empty()) break;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += kCsi;
    append_number(static_cast<int>(i) + 1, out);
    out += "H";
    out += lines[i];
  }
  known_ = false;
}

}  // namespace hosts::terminal
