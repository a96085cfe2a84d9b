// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/printable.h"

#include <algorithm>
#include <cstdint>

namespace hosts::process {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` and the
// character it encodes; 0 when it is not one (stray, overlong, surrogate or
// past U+10FFFF).
std::size_t utf8_sequence(std::string_view s, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n = 0;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    c = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    c = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    c = b0 & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0u) != 0x80u) return 0;
    c = (c << 6) | (b & 0x3Fu);
  }
  const char32_t lowest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string printable(std::string_view text, std::size_t max_chars) {
  std::string out;
  out.reserve(std::min(text.size(), max_chars * 4 + 3));
  std::size_t chars = 0;
  while (!text.empty()) {
    if (chars == max_chars) {
      out += "...";
      break;
    }
    char32_t c = 0;
    const std::size_t n = utf8_sequence(text, c);
    if (n == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      out += '?';
      text.remove_prefix(n == 0 ? 1 : n);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    }
    ++chars;
  }
  return out;
}

std::string escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t c = 0;
    const std::size_t n = utf8_sequence(text, c);
    if (n == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      // A C1 control is two bytes of UTF-8: each is told.
      for (std::size_t i = 0; i < std::max<std::size_t>(n, 1); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
      }
      text.remove_prefix(std::max<std::size_t>(n, 1));
    } else {
      out += c == '\\' ? std::string_view("\\\\") : text.substr(0, n);
      text.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace hosts::process
