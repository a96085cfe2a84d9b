// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/page/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
  const char* name;
  const char* code;  // KeyboardEvent.code
  const char* key;  // KeyboardEvent.key
  pc::Set1Key want;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PageKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PageKeys, AreThePcKeysTheWindowGives) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(hosts::page::set1_key(c.code, c.key), c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageKeys,
                         ::testing::Values(KeyCase{"LetterWhereTheLayoutPutsIt", "KeyQ", "a", {pc::scan::kA, false}},
                                           KeyCase{"CapitalLetter", "KeyY", "Y", {pc::scan::kY, false}},
                                           KeyCase{"LetterOfAnotherScript", "KeyN", "\xD0\xBD", {pc::scan::kN, false}},
                                           KeyCase{"DigitByPlace", "Digit1", "&", {0x02, false}},
                                           KeyCase{"Escape", "Escape", "Escape", {pc::scan::kEscape, false}},
                                           KeyCase{"Space", "Space", " ", {pc::scan::kSpace, false}},
                                           KeyCase{"F1", "F1", "F1", {pc::scan::kF1, false}},
                                           KeyCase{"F11", "F11", "F11", {pc::scan::kF11, false}},
                                           KeyCase{"GreyArrow", "ArrowUp", "ArrowUp", {pc::scan::kUp, true}},
                                           KeyCase{"KeypadDigit", "Numpad8", "8", {pc::scan::kUp, false}},
                                           KeyCase{"KeypadEnter", "NumpadEnter", "Enter", {pc::scan::kEnter, true}},
                                           KeyCase{"RightAlt", "AltRight", "AltGraph", {0x38, true}},
                                           KeyCase{"NoSuchPcKey", "Lang1", "HangulMode", {0, false}},
                                           KeyCase{"Unidentified", "", "Unidentified", {0, false}}));

}  // namespace
