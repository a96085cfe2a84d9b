// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The screen source format and its packer.
#include <gtest/gtest.h>

#include <string>

#include "tests/rulequiz/quiz_harness.h"
#include "tools/screens/screen_source.h"

namespace {

using screens::pack;
using screens::SourceError;
using screens::unpack;

// A source with a legend, 25 character rows and 25 attribute rows; `tweak` edits it.
std::string source(const std::string& legend, const std::vector<std::string>& chars,
                   const std::vector<std::string>& attrs) {
  std::string s = "# test\nlegend\n" + legend + "characters\n";
  for (const std::string& r : chars) s += r + "\n";
  s += "attributes\n";
  for (const std::string& r : attrs) s += r + "\n";
  return s;
}

std::vector<std::string> rows(int n, const std::string& row) {
  return std::vector<std::string>(static_cast<std::size_t>(n), row);
}

TEST(ScreenSource, PacksCharactersToCodePage437AndKeysToAttributes) {
  std::vector<std::string> chars = rows(25, "");
  chars[0] = "╔═╗ A█▀▄░▒▓☺♥→⌂é";
  chars[24] = std::string(80, 'z');
  std::vector<std::string> attrs = rows(25, std::string(80, '.'));
  attrs[0][1] = 'r';
  attrs[24][79] = 'r';
  const screens::Image img = pack(source(". 07 plain\nr 4E red\n", chars, attrs));
  const std::uint8_t want[] = {0xC9, 0xCD, 0xBB, 0x20, 0x41, 0xDB, 0xDF, 0xDC,
                               0xB0, 0xB1, 0xB2, 0x01, 0x03, 0x1A, 0x7F, 0x82};
  for (std::size_t i = 0; i < sizeof want; ++i) EXPECT_EQ(img[i * 2], want[i]) << i;
  EXPECT_EQ(img[1], 0x07);
  EXPECT_EQ(img[3], 0x4E);
  // Short rows end in blanks.
  EXPECT_EQ(img[(16) * 2], 0x20);
  EXPECT_EQ(img[(80 * 5 + 40) * 2], 0x20);
  EXPECT_EQ(img[3998], 'z');
  EXPECT_EQ(img[3999], 0x4E);
}

TEST(ScreenSource, UnpackPacksBackToTheSameImage) {
  screens::Image every{};
  for (std::size_t i = 0; i < every.size(); i += 2) {
    every[i] = static_cast<std::uint8_t>(1 + (i / 2) % 255);  // codes 01h-FFh
    every[i + 1] = static_cast<std::uint8_t>((i / 2) % 60);
  }
  for (const screens::Image& img : {every}) EXPECT_EQ(pack(unpack(img)), img);
  for (const char* name : {"SCREEN1", "SCREEN2"}) {
    const quiztest::Image built = quiztest::built_image(name);
    screens::Image img{};
    std::copy(built.begin(), built.end(), img.begin());
    EXPECT_EQ(pack(unpack(img)), img) << name;
  }
}

TEST(ScreenSource, FaultsAreReportedNotGuessed) {
  const std::string ok_legend = ". 07\n";
  const std::vector<std::string> ok_chars = rows(25, "");
  const std::vector<std::string> ok_attrs = rows(25, std::string(80, '.'));
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a row of 81 characters", source(
                                     ok_legend,
                                     [] {
                                       auto c = rows(25, "");
                                       c[3] = std::string(81, 'x');
                                       return c;
                                     }(),
                                     ok_attrs)},
      {"24 character rows", source(ok_legend, rows(24, ""), ok_attrs)},
      {"a key not in the legend", source(ok_legend, ok_chars,
                                         [] {
                                           auto a = rows(25, std::string(80, '.'));
                                           a[7][9] = 'q';
                                           return a;
                                         }())},
      {"an attribute row of 79 keys", source(ok_legend, ok_chars,
                                             [] {
                                               auto a = rows(25, std::string(80, '.'));
                                               a[2].pop_back();
                                               return a;
                                             }())},
      {"a key twice in the legend", source(". 07\n. 1F\n", ok_chars, ok_attrs)},
      {"a legend value that is not hex", source(". 7G\n", ok_chars, ok_attrs)},
      {"a character code page 437 lacks", source(
                                              ok_legend,
                                              [] {
                                                auto c = rows(25, "");
                                                c[0] = "€";
                                                return c;
                                              }(),
                                              ok_attrs)},
      {"malformed UTF-8", source(
                              ok_legend,
                              [] {
                                auto c = rows(25, "");
                                c[0] = "\xE2\x95";
                                return c;
                              }(),
                              ok_attrs)},
      {"text outside the sections", "stray\n" + source(ok_legend, ok_chars, ok_attrs)},
      {"no attribute layer", "legend\n. 07\ncharacters\n" + std::string(25, '\n')},
  };
  for (const Case& c : cases) EXPECT_THROW(pack(c.text), SourceError) << c.what;
  EXPECT_NO_THROW(pack(source(ok_legend, ok_chars, ok_attrs)));
}

TEST(ScreenSource, Cp437Codes) {
  struct Case {
    char32_t c;
    int code;
  } cases[] = {{U'A', 0x41},      {U'═', 0xCD}, {U'█', 0xDB}, {U'☺', 0x01}, {U'⌂', 0x7F},
               {U'\u00A0', 0xFF}, {U'ÿ', 0x98}, {U'€', -1},   {U'\t', -1},  {U'\0', -1}};
  for (const Case& c : cases) EXPECT_EQ(screens::cp437_code(c.c), c.code) << static_cast<unsigned>(c.c);
}

}  // namespace
