// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts::process::printable;

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Printable : public ::testing::TestWithParam<Case> {};

TEST_P(Printable, ShowsWhatCannotDriveATerminal) { EXPECT_EQ(printable(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Printable,
    ::testing::Values(Case{"PlainAscii", "/usr/share/road-quizzes", "/usr/share/road-quizzes"},
                      Case{"Utf8Letters", "/home/zo\u00eb/\u65e5\u672c", "/home/zo\u00eb/\u65e5\u672c"},
                      Case{"C0AndDelete", "a\x1b[2J\x07\tb\x7f", "a?[2J??b?"},
                      // U+009B is CSI to a terminal, as is the lone byte 9Bh to an 8-bit one.
                      Case{"C1EncodedAndRaw", "a\u009b2Jb\x9b_", "a?2Jb?_"}, Case{"Overlong", "a\xc0\xafz", "a??z"},
                      Case{"Surrogate", "a\xed\xa0\x80z", "a???z"},
                      Case{"BeyondUnicode", "a\xf5\x80\x80\x80z", "a????z"}, Case{"CutShort", "a\xe2\x82", "a??"},
                      Case{"Empty", "", ""}));

TEST(Printable, CutsByCharactersAndMarksTheCut) {
  EXPECT_EQ(printable(std::string(10, 'x'), 10), std::string(10, 'x'));
  EXPECT_EQ(printable(std::string(11, 'x'), 10), std::string(10, 'x') + "...");
  // Four two-byte letters are four characters.
  EXPECT_EQ(printable("\u00e9\u00e9\u00e9\u00e9\u00e9", 4), "\u00e9\u00e9\u00e9\u00e9...");
  EXPECT_EQ(printable(std::string(100'000, 'y')).size(), 160u + 3u);
}

}  // namespace

namespace {

// Every byte told: what drives a terminal or is not UTF-8 as \xHH, a backslash
// doubled, the rest as it is.
TEST(Escaped, TellsEveryByteThatIsNotAPrintableCharacter) {
  struct {
    std::string in, out;
  } cases[] = {
      {"/home/zo\u00eb/Pictures", "/home/zo\u00eb/Pictures"},
      {"/tmp/\xff\xfe\x1b]0;x\x07", "/tmp/\\xFF\\xFE\\x1B]0;x\\x07"},
      {"a\u009bb", "a\\xC2\\x9Bb"},
      {"a\xc0\xafz", "a\\xC0\\xAFz"},
      {"back\\slash\\xFF", "back\\\\slash\\\\xFF"},
      {"a\xe2\x82", "a\\xE2\\x82"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::process::escaped(c.in), c.out) << c.out;
}

}  // namespace
