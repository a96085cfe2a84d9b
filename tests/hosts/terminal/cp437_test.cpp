// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/terminal/cp437.h"

#include <gtest/gtest.h>

#include "reference_glyphs.h"

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

namespace {

using hosts::terminal::append_glyph_utf8;
using hosts::terminal::cp437_to_unicode;

// Decodes one UTF-8 character; -1 when the bytes are not exactly one.
long decode_one(const std::string& s) {
  const auto b = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() == 1 && b(0) < 0x80) return b(0);
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (s.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return -1;
}

TEST(Cp437, SpotChecksOverEveryRange) {
  struct Case {
    int code;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'},
      {0x0D, U'\u266A'}, {0x0F, U'\u263C'}, {0x10, U'\u25BA'}, {0x13, U'\u203C'}, {0x1B, U'\u2190'}, {0x1E, U'\u25B2'},
      {0x1F, U'\u25BC'}, {0x20, U' '},      {0x30, U'0'},      {0x41, U'A'},      {0x7A, U'z'},      {0x7E, U'~'},
      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x8F, U'\u00C5'}, {0x9B, U'\u00A2'}, {0x9E, U'\u20A7'}, {0x9F, U'\u0192'},
      {0xA0, U'\u00E1'}, {0xA9, U'\u2310'}, {0xAF, U'\u00BB'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'},
      {0xBF, U'\u2510'}, {0xC0, U'\u2514'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xCE, U'\u256C'},
      {0xD9, U'\u2518'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'},
      {0xE6, U'\u00B5'}, {0xEA, U'\u03A9'}, {0xEF, U'\u2229'}, {0xF0, U'\u2261'}, {0xF8, U'\u00B0'}, {0xF9, U'\u2219'},
      {0xFA, U'\u00B7'}, {0xFB, U'\u221A'}, {0xFC, U'\u207F'}, {0xFD, U'\u00B2'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<long>(cp437_to_unicode(static_cast<std::uint8_t>(c.code))), static_cast<long>(c.glyph))
        << std::hex << c.code;
}

TEST(Cp437, AllCodesAgreeWithTheCLibrarysIbm437AndTheControlPictures) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    ASSERT_NE(reference::glyph(c), 0u) << "no IBM437 converter for " << std::hex << code;
    EXPECT_EQ(static_cast<long>(cp437_to_unicode(c)), static_cast<long>(reference::glyph(c))) << std::hex << code;
  }
}

TEST(Cp437, EveryCodeIsOnePrintableCharacterOfItsOwn) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    std::string bytes;
    append_glyph_utf8(static_cast<std::uint8_t>(code), bytes);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(static_cast<int>(bytes.size()), hosts::terminal::glyph_utf8_length(static_cast<std::uint8_t>(code)));
    for (const char b : bytes) EXPECT_GE(static_cast<unsigned char>(b), 0x20) << std::hex << code;
    const long cp = decode_one(bytes);
    EXPECT_EQ(cp, static_cast<long>(cp437_to_unicode(static_cast<std::uint8_t>(code)))) << std::hex << code;
    // No C0, DEL or C1 control: a terminal would act on them instead of drawing.
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << std::hex << code;
    if (code != 0x00) {
      EXPECT_TRUE(seen.insert(cp437_to_unicode(static_cast<std::uint8_t>(code))).second)
          << "code " << std::hex << code << " repeats a glyph";
    }
  }
}

TEST(Cp437, EveryGlyphTakesOneColumn) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(::wcwidth(static_cast<wchar_t>(cp437_to_unicode(static_cast<std::uint8_t>(code)))), 1)
        << std::hex << code;
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
