// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The BIOS key table: the words of the keys the programs rely on, and the keys
// whose words the quizzes read as negative key values.
#include "pc/bios_keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace pc {
namespace {

constexpr ShiftState kNone{};
constexpr ShiftState kShift{true, false, false, false, false};
constexpr ShiftState kCtrl{false, true, false, false, false};
constexpr ShiftState kAlt{false, false, true, false, false};
constexpr ShiftState kCaps{false, false, false, true, false};
constexpr ShiftState kCapsShift{true, false, false, true, false};
constexpr ShiftState kNum{false, false, false, false, true};
constexpr ShiftState kNumShift{true, false, false, false, true};
constexpr ShiftState kCtrlAlt{false, true, true, false, false};

constexpr Set1Key key(std::uint8_t code) { return {code, false}; }
constexpr Set1Key grey(std::uint8_t code) { return {code, true}; }

std::string hex(std::uint16_t w) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", w);
  return s;
}

TEST(BiosKeyboard, WordsOfTheKeysTheProgramsUse) {
  const struct {
    const char* what;
    Set1Key key;
    ShiftState shifts;
    std::uint16_t word;
  } cases[] = {
      {"Escape", key(scan::kEscape), kNone, 0x011B},
      {"Shift+Escape", key(scan::kEscape), kShift, 0x011B},
      {"Ctrl+Escape", key(scan::kEscape), kCtrl, 0x011B},
      {"Alt+Escape: enhanced read only", key(scan::kEscape), kAlt, 0x0000},
      {"1", key(scan::kDigit1), kNone, 0x0231},
      {"2", key(scan::kDigit2), kNone, 0x0332},
      {"3", key(scan::kDigit3), kNone, 0x0433},
      {"4", key(scan::kDigit4), kNone, 0x0534},
      {"5", key(scan::kDigit5), kNone, 0x0635},
      {"Shift+1", key(scan::kDigit1), kShift, 0x0221},
      {"Shift+2", key(scan::kDigit2), kShift, 0x0340},
      {"Shift+5", key(scan::kDigit5), kShift, 0x0625},
      {"Ctrl+2 (NUL)", key(scan::kDigit2), kCtrl, 0x0300},
      {"Ctrl+1: none", key(scan::kDigit1), kCtrl, 0x0000},
      {"Alt+1", key(scan::kDigit1), kAlt, 0x7800},
      {"Alt+5", key(scan::kDigit5), kAlt, 0x7C00},
      {"Caps Lock leaves digits", key(scan::kDigit3), kCaps, 0x0433},
      {"y", key(scan::kY), kNone, 0x1579},
      {"Shift+Y", key(scan::kY), kShift, 0x1559},
      {"Ctrl+Y", key(scan::kY), kCtrl, 0x1519},
      {"Alt+Y", key(scan::kY), kAlt, 0x1500},
      {"Caps Lock y", key(scan::kY), kCaps, 0x1559},
      {"Caps Lock Shift+y", key(scan::kY), kCapsShift, 0x1579},
      {"n", key(scan::kN), kNone, 0x316E},
      {"Shift+N", key(scan::kN), kShift, 0x314E},
      {"Ctrl+N", key(scan::kN), kCtrl, 0x310E},
      {"Alt+N", key(scan::kN), kAlt, 0x3100},
      {"Alt wins over Ctrl", key(scan::kN), kCtrlAlt, 0x3100},
      {"Enter", key(scan::kEnter), kNone, 0x1C0D},
      {"Shift+Enter", key(scan::kEnter), kShift, 0x1C0D},
      {"Ctrl+Enter", key(scan::kEnter), kCtrl, 0x1C0A},
      {"Alt+Enter: enhanced read only", key(scan::kEnter), kAlt, 0x0000},
      {"keypad Enter", grey(scan::kEnter), kNone, 0x1C0D},
      {"Space", key(scan::kSpace), kNone, 0x3920},
      {"Shift+Space", key(scan::kSpace), kShift, 0x3920},
      {"Alt+Space", key(scan::kSpace), kAlt, 0x3920},
      {"F1", key(scan::kF1), kNone, 0x3B00},
      {"Shift+F1", key(scan::kF1), kShift, 0x5400},
      {"Ctrl+F1", key(scan::kF1), kCtrl, 0x5E00},
      {"Alt+F1", key(scan::kF1), kAlt, 0x6800},
      {"F2", key(scan::kF2), kNone, 0x3C00},
      {"Shift+F2", key(scan::kF2), kShift, 0x5500},
      {"F10", key(scan::kF10), kNone, 0x4400},
      {"F11: enhanced read only", key(scan::kF11), kNone, 0x0000},
      {"F12: enhanced read only", key(scan::kF12), kShift, 0x0000},
      {"Up", grey(scan::kUp), kNone, 0x4800},
      {"Left", grey(scan::kLeft), kNone, 0x4B00},
      {"Right", grey(scan::kRight), kNone, 0x4D00},
      {"Down", grey(scan::kDown), kNone, 0x5000},
      {"Shift+Up stays a cursor key", grey(scan::kUp), kShift, 0x4800},
      {"Num Lock Down stays a cursor key", grey(scan::kDown), kNum, 0x5000},
      {"Ctrl+Left", grey(scan::kLeft), kCtrl, 0x7300},
      {"Ctrl+Up: enhanced read only", grey(scan::kUp), kCtrl, 0x0000},
      {"Alt+Right: enhanced read only", grey(scan::kRight), kAlt, 0x0000},
      {"Ctrl+Delete: enhanced read only", grey(scan::kDelete), kCtrl, 0x0000},
      {"keypad 8", key(scan::kUp), kNone, 0x4800},
      {"keypad 8, Num Lock", key(scan::kUp), kNum, 0x4838},
      {"keypad 8, Num Lock and Shift", key(scan::kUp), kNumShift, 0x4800},
      {"keypad 4, Shift", key(scan::kLeft), kShift, 0x4B34},
      {"keypad 1, Num Lock", key(scan::kEnd), kNum, 0x4F31},
      {"keypad 5 without Num Lock gives nothing", key(scan::kKeypad5), kNone, 0x0000},
      {"Backspace", key(scan::kBackspace), kNone, 0x0E08},
      {"Shift+Tab", key(scan::kTab), kShift, 0x0F00},
      {"left Shift alone", key(scan::kLeftShift), kShift, 0x0000},
      {"Ctrl alone", key(scan::kCtrl), kCtrl, 0x0000},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(bios_key_word(c.key, c.shifts)), hex(c.word)) << c.what;
}

// A key word whose scan code byte is 80h or more is a negative number: the rules
// quiz takes it as an answer and judges it wrong. The standard read gives exactly
// these: Alt with 9, 0, minus or equals, and Ctrl+PgUp (on the keypad or grey).
TEST(BiosKeyboard, OnlyAltNineZeroMinusEqualsAndCtrlPgUpGiveNegativeWords) {
  std::set<std::string> negative;
  for (int e0 = 0; e0 < 2; ++e0)
    for (int code = 0; code < 128; ++code)
      for (int s = 0; s < 32; ++s) {
        const Set1Key k{static_cast<std::uint8_t>(code), e0 == 1};
        const ShiftState st{(s & 1) != 0, (s & 2) != 0, (s & 4) != 0, (s & 8) != 0, (s & 16) != 0};
        const std::uint16_t w = bios_key_word(k, st);
        if (w >= 0x8000) negative.insert((e0 != 0 ? "E0 " : "") + hex(static_cast<std::uint16_t>(code)) + " " + hex(w));
      }
  const std::set<std::string> expected = {"000A 8000", "000B 8100", "000C 8200",
                                          "000D 8300", "0049 8400", "E0 0049 8400"};
  EXPECT_EQ(negative, expected);
}

TEST(BiosKeyboard, EveryKeyOfThePcKeyboardIsKnownAndNoOther) {
  int known = 0;
  for (int e0 = 0; e0 < 2; ++e0)
    for (int code = 0; code < 128; ++code) known += is_pc_key({static_cast<std::uint8_t>(code), e0 == 1}) ? 1 : 0;
  // The 83 keys of the AT layout, the ISO key, F11 and F12, and 18 grey keys
  // (15 of the 101-key layout, the two system keys and Menu).
  EXPECT_EQ(known, 83 + 1 + 2 + 18);
  EXPECT_FALSE(is_pc_key({0, false}));
  EXPECT_FALSE(is_pc_key({scan::kEscape, true}));
  EXPECT_EQ(bios_key_word({0x59, false}, kNone), 0);
}

TEST(BiosKeyboard, LettersAndTheCharactersOfAUsKeyboard) {
  EXPECT_EQ(letter_scan_code('a'), scan::kA);
  EXPECT_EQ(letter_scan_code('Y'), scan::kY);
  EXPECT_EQ(letter_scan_code('z'), scan::kZ);
  EXPECT_EQ(letter_scan_code('1'), 0);
  const struct {
    char c;
    std::uint8_t code;
    bool shifted;
  } cases[] = {{'1', scan::kDigit1, false},     {'!', scan::kDigit1, true},   {'y', scan::kY, false},
               {'Y', scan::kY, true},           {' ', scan::kSpace, false},   {'*', 0x09, true},
               {'+', scan::kEquals, true},      {'.', scan::kPeriod, false},  {'/', scan::kSlash, false},
               {'\\', scan::kBackslash, false}, {'~', scan::kBackquote, true}};
  for (const auto& c : cases) {
    const auto got = key_for_ascii(c.c);
    ASSERT_TRUE(got.has_value()) << c.c;
    EXPECT_EQ(got->scan_code, c.code) << c.c;
    EXPECT_EQ(got->shifted, c.shifted) << c.c;
  }
  EXPECT_FALSE(key_for_ascii('\t').has_value());
  EXPECT_FALSE(key_for_ascii('\x7f').has_value());
}

}  // namespace
}  // namespace pc
