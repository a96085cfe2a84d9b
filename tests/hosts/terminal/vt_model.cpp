// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "vt_model.h"

#include <vector>

namespace vt {

namespace {

std::vector<int> numbers(std::string_view params, bool* ok) {
  std::vector<int> out;
  *ok = true;
  if (params.empty()) return out;
  int value = 0;
  bool any = false;
  for (const char c : params) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      out.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else {
      *ok = false;
    }
  }
  out.push_back(any ? value : 0);
  return out;
}

// ANSI colour number 0..7 (red = 1) back to the adapter's order (blue = 1).
int adapter_from_ansi(int n) { return ((n & 1) << 2) | (n & 2) | ((n & 4) >> 2); }

}  // namespace

long ansi_color(int c) { return c; }
long rgb_color(int c) { return static_cast<long>(pc::text_rgb(c)) | (1L << 24); }

std::string Model::sgr(std::string_view params) {
  bool ok = false;
  std::vector<int> n = numbers(params, &ok);
  if (!ok) return "SGR with odd parameters";
  if (n.empty()) n.push_back(0);
  ++sgr_count_;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int v = n[i];
    if (v == 0)
      pen_ = Cell{};
    else if (v == 5)
      pen_.blink = true;
    else if (v == 25)
      pen_.blink = false;
    else if (v >= 30 && v <= 37)
      pen_.fg = adapter_from_ansi(v - 30);
    else if (v >= 90 && v <= 97)
      pen_.fg = 8 + adapter_from_ansi(v - 90);
    else if (v >= 40 && v <= 47)
      pen_.bg = adapter_from_ansi(v - 40);
    else if ((v == 38 || v == 48) && i + 4 < n.size() && n[i + 1] == 2) {
      const long rgb = (static_cast<long>(n[i + 2]) << 16) | (n[i + 3] << 8) | n[i + 4];
      (v == 38 ? pen_.fg : pen_.bg) = rgb | (1L << 24);
      i += 4;
    } else {
      return "SGR " + std::to_string(v) + " is none of ours";
    }
  }
  return {};
}

std::string Model::csi(char final_byte, std::string_view params) {
  if (final_byte == 'm') return sgr(params);
  if (params == "?25") {
    if (final_byte != 'h' && final_byte != 'l') return "bad mode sequence";
    cursor_visible_ = final_byte == 'h';
    return {};
  }
  bool ok = false;
  const std::vector<int> n = numbers(params, &ok);
  if (!ok) return "CSI " + std::string(params) + final_byte + " is none of ours";
  const auto arg = [&n](std::size_t i) { return i < n.size() && n[i] > 0 ? n[i] : 1; };
  if (final_byte == 'J') {
    if (n.size() != 1 || n[0] != 2) return "only ED 2 is ours";
    cells_.fill(Cell{U' ', -1, pen_.bg, false});
    return {};
  }
  ++move_count_;
  wrap_pending_ = false;
  switch (final_byte) {
    case 'H':
      row_ = arg(0) - 1;
      col_ = arg(1) - 1;
      break;
    case 'C': col_ += arg(0); break;
    case 'D': col_ -= arg(0); break;
    case 'G': col_ = arg(0) - 1; break;
    case 'E':
      row_ += arg(0);
      col_ = 0;
      break;
    case 'B': row_ += arg(0); break;
    default: return std::string("CSI final ") + final_byte + " is none of ours";
  }
  if (col_ < 0 || col_ >= pc::kTextCols || row_ < 0 || row_ >= pc::kTextRows) return "cursor moved off the screen";
  return {};
}

std::string Model::feed(std::string_view b) {
  std::size_t i = 0;
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
      if (i + 1 >= b.size() || b[i + 1] != '[') return "ESC that starts no CSI";
      std::size_t j = i + 2;
      while (j < b.size() && static_cast<unsigned char>(b[j]) >= 0x30 && static_cast<unsigned char>(b[j]) <= 0x3F) ++j;
      if (j >= b.size()) return "CSI without its final byte";
      const auto f = static_cast<unsigned char>(b[j]);
      if (f < 0x40 || f > 0x7E) return "CSI broken by byte " + std::to_string(f);
      std::string err = csi(static_cast<char>(f), b.substr(i + 2, j - i - 2));
      if (!err.empty()) return err;
      i = j + 1;
      continue;
    }
    if (c < 0x20 || c == 0x7F) return "raw control byte " + std::to_string(c);
    // One UTF-8 character.
    char32_t cp = 0;
    std::size_t len = 1;
    if (c < 0x80)
      cp = c;
    else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else
      return "a byte that starts no UTF-8 character we write";
    if (i + len > b.size()) return "UTF-8 character cut short";
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(b[i + k]);
      if ((cc & 0xC0) != 0x80) return "bad UTF-8";
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp >= 0x80 && cp < 0xA0) return "a C1 control as a character";
    if (wrap_pending_) return "glyph printed where the wrap mode decides";
    Cell& cell = cells_[static_cast<std::size_t>(row_ * pc::kTextCols + col_)];
    cell = pen_;
    cell.glyph = cp;
    ++glyphs_printed_;
    if (col_ == pc::kTextCols - 1)
      wrap_pending_ = true;
    else
      ++col_;
    i += len;
  }
  return {};
}

}  // namespace vt
