// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/key_parser.h"

namespace {

using hosts::terminal::InputEvent;
using hosts::terminal::KeyParser;

// ESC O with a run of digits longer than any number: the modifier count once
// overflowed. The keys around it still come through.
TEST(KeyParserRegression, LongDigitRunAfterSs3) {
  const std::string bytes = "1\x1bO" + std::string(45, '1') + "5P2";
  KeyParser p;
  std::vector<InputEvent> events;
  p.feed(bytes, events);
  p.expire(events);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().key.key_word, 0x0231);  // '1'
  EXPECT_EQ(events.back().key.key_word, 0x0332);  // '2'
  for (const InputEvent& e : events) EXPECT_LT(e.key.scan_code, 0x80);
}

}  // namespace
