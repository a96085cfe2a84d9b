// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every key word in the states of the rules quiz that read keys: only the keys
// the quiz knows do anything.
#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/headless.h"
#include "rulequiz/driver.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"

namespace {

using namespace pc;

struct Quiz {
  Machine m;
  hosts::headless::HeadlessHost host;
  std::uint64_t before = 0, after = 0;
  Quiz() { hosts::headless::mount_folder(m, QUIZ_BUILD_DIR); }
  void mark(std::uint64_t* into) {
    host.call([into](Machine& mm) { *into = hosts::headless::screen_hash(mm); });
  }
  // The right answer to whatever question is on the screen.
  void answer_right() {
    host.call([](Machine& mm) {
      const int n = rulequiz::correct_answer(rulequiz::state().current_question);
      const auto scan = static_cast<std::uint8_t>(n + 1);
      mm.key_event(scan, true, static_cast<std::uint16_t>(scan << 8 | ('0' + n)));
      mm.key_event(scan, false, 0);
    });
  }
  int run() { return run_program(m, host, rulequiz::program_main); }
};

// Key value of a key word: its scan code minus 1, from a signed division.
int key_value(int scan, int ch) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(scan << 8 | ch)) / 256 - 1;
}

TEST(RulesQuizKeys, AtAQuestionEveryKeyAboveFiveChangesNothing) {
  Quiz q;
  q.host.key(0x3920);  // the title
  q.mark(&q.before);
  int swept = 0;
  for (int scan = 0; scan < 256; ++scan)
    for (int ch = 0; ch < 256; ++ch)
      if (key_value(scan, ch) > 5) {
        q.host.key(static_cast<std::uint16_t>(scan << 8 | ch));
        ++swept;
      }
  q.mark(&q.after);
  q.host.key(0x011B).key(0x3920);
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(swept, (128 - 7) * 256);  // scan codes 7 to 127
  EXPECT_NE(q.before, 0u);
  EXPECT_EQ(q.before, q.after);
}

TEST(RulesQuizKeys, EveryKeyWithANegativeValueIsJudgedWrong) {
  for (int scan : {0, 128, 129, 130, 131, 160, 200, 255}) {
    for (int ch : {0, 1, 0x41, 0xE0, 0xFF}) {
      if (scan == 0 && ch == 0) continue;  // the key word 0000h is no key at all
      Quiz q;
      q.host.key(0x3920);
      q.host.key(static_cast<std::uint16_t>(scan << 8 | ch));
      std::string row22;
      q.host.call([&row22](Machine& mm) { row22 = hosts::headless::text_row(mm, 22); });
      q.host.key(0x3920);  // "Press any key for the next question"
      q.host.key(0x011B).key(0x3920);
      EXPECT_EQ(q.run(), 0);
      EXPECT_EQ(row22.substr(7, 33), "WRONG..The correct answer was No.") << scan << " " << ch;
      EXPECT_EQ(rulequiz::state().score, 0);
    }
  }
}

TEST(RulesQuizKeys, AtThePromptOnlyYNAndEscapeAct) {
  Quiz q;
  q.host.key(0x3920);
  for (int i = 0; i < 20; ++i) q.answer_right();
  q.mark(&q.before);
  for (int scan = 0; scan < 256; ++scan) {
    if (scan == 1 || scan == 21 || scan == 49) continue;
    for (int ch = 0; ch < 256; ++ch) q.host.key(static_cast<std::uint16_t>(scan << 8 | ch));
  }
  q.mark(&q.after);
  q.host.key(0x3100).key(0x3920);  // Alt+N, then the closing screen's key
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(rulequiz::state().score, 20);
  EXPECT_EQ(q.before, q.after);
}

TEST(RulesQuizKeys, AThousandKeysAtOnceDuringAQuestion) {
  Quiz q;
  q.host.key(0x3920);
  q.host.call([](Machine& mm) {
    for (int i = 0; i < 1000; ++i) {
      const auto scan = static_cast<std::uint8_t>(7 + i % 100);  // none of them an answer
      mm.key_event(scan, true, static_cast<std::uint16_t>(scan << 8 | (i & 0xFF)));
      mm.key_event(scan, false, 0);
    }
  });
  std::uint64_t question_hash = 0;
  q.mark(&question_hash);
  q.host.key(0x011B).key(0x3920);
  EXPECT_EQ(q.run(), 0);
  EXPECT_NE(question_hash, 0u);
  EXPECT_LE(q.m.keyboard.count(), 15);
}

}  // namespace
