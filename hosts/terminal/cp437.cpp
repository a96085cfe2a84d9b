// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/terminal/cp437.h"

#include <array>

#include "pc/cp437.h"

namespace hosts::terminal {

namespace {

struct Encoded {
  std::array<char, 3> bytes{};
  std::uint8_t length = 0;
};

constexpr Encoded encode(char32_t cp) {
  Encoded e;
  if (cp < 0x80) {
    e.bytes[0] = static_cast<char>(cp);
    e.length = 1;
  } else if (cp < 0x800) {
    e.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    e.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    e.length = 2;
  } else {
    e.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    e.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    e.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    e.length = 3;
  }
  return e;
}

constexpr char32_t table_entry(int code) { return pc::kCp437[static_cast<std::size_t>(code)]; }

constexpr std::array<Encoded, 256> build_utf8() {
  std::array<Encoded, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = encode(table_entry(c));
  return t;
}

constexpr std::array<Encoded, 256> kUtf8 = build_utf8();

}  // namespace

char32_t cp437_to_unicode(std::uint8_t code) { return table_entry(code); }

void append_glyph_utf8(std::uint8_t code, std::string& out) {
  const Encoded& e = kUtf8[code];
  out.append(e.bytes.data(), e.length);
}

int glyph_utf8_length(std::uint8_t code) { return kUtf8[code].length; }

}  // namespace hosts::terminal
