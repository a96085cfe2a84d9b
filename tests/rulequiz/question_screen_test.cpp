// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// One question on the screen: where its texts land, which keys answer it, and the
// feedback with its pauses, watched through whole runs of the program.
#include <gtest/gtest.h>

#include <memory>

#include "pc/machine.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/question_screen.h"
#include "rulequiz/state.h"
#include "tests/rulequiz/quiz_harness.h"

namespace {

using namespace quiztest;
using hosts::headless::text_attr_at;
using hosts::headless::text_row;

TEST(KeyValue, ScanCodeMinusOneAndNegativeBeyond127) {
  struct Case {
    std::uint16_t word;
    int value;
  } cases[] = {
      {0x011B, 0},  // Escape
      {0x0231, 1},  // 1
      {0x0621, 5},  // Shift+5 ('%')
      {0x0736, 6},  // 6
      {0x1579, 20},  // y
      {0x1500, 20},  // Alt+Y
      {0x316E, 48},  // n
      {0x4F31, 78},  // keypad 1
      {0x0041, -1},  // Alt + keypad digits: scan code 0
      {0x00E9, -1},   {0x8000, -129},  // Alt+9
      {0x8300, -126},  // Alt+=
      {0x8400, -125},  // Ctrl+PgUp
      {0x80FF, -128},  // the division truncates toward zero
  };
  for (const Case& c : cases) EXPECT_EQ(rulequiz::key_value_of(c.word), c.value) << std::hex << c.word;
}

TEST(ShowQuestion, EveryQuestionLandsInTheWindowFromColumn7) {
  for (int q = 0; q < 50; ++q) {
    pc::Machine m;
    hosts::headless::HeadlessHost host;
    hosts::headless::run_body(m, host, [q] {
      rulequiz::reset_state();
      rulequiz::state().current_question = static_cast<std::int16_t>(q);
      rulequiz::show_question();
      rulequiz::show_answers();
      return 0;
    });
    const std::string_view t = rulequiz::question_text(q);
    const std::string first(t.substr(0, 68));
    EXPECT_EQ(cells(m, 7, 4, static_cast<int>(first.size())), first) << q;
    if (t.size() > 68) {
      // The second line starts at column 7 of row 5, under the first.
      const std::string second(t.substr(69));
      EXPECT_EQ(cells(m, 7, 5, static_cast<int>(second.size())), second) << q;
      EXPECT_EQ(text_attr_at(m, 7, 5), 0x4E) << q;
      EXPECT_EQ(cells(m, 6, 5, 1), " ") << q;
    } else {
      EXPECT_EQ(cells(m, 6, 5, 70), std::string(70, ' ')) << q;  // untouched
    }
    EXPECT_EQ(text_attr_at(m, 7, 4), 0x4E) << q;
    // Nothing outside the window's columns 6-74.
    EXPECT_EQ(cells(m, 75, 4, 6), std::string(6, ' ')) << q;
    EXPECT_EQ(cells(m, 1, 4, 6), std::string(6, ' ')) << q;
    for (int k = 1; k <= 5; ++k) {
      const std::string a(rulequiz::answer_text(q, k));
      EXPECT_EQ(cells(m, 12, 4 + 3 * k, static_cast<int>(a.size())), a) << q << "/" << k;
      EXPECT_EQ(text_attr_at(m, 12, 4 + 3 * k), 0x1F);
    }
    // The window is the whole screen again afterwards.
    EXPECT_EQ(m.text.win_left, 1);
    EXPECT_EQ(m.text.win_bottom, 25);
  }
}

// Runs that look at the first question or two, then leave with Escape.
struct FirstQuestion : ::testing::Test {
  QuizRun q;
  Steps steps{q};
  // Ends the script: Escape at question n, a key at the closing screen.
  void leave_at(int position) {
    steps.press_when(at_question(position), key::kEscape).press_when(at_closing_screen, key::kEnter);
  }
  static std::uint16_t right_key() { return key::digit(rulequiz::correct_answer(rulequiz::state().current_question)); }
  static std::uint16_t wrong_key() {
    return key::digit(rulequiz::correct_answer(rulequiz::state().current_question) % 5 + 1);
  }
};

TEST_F(FirstQuestion, TheTitleKeyIsNeverAnAnswer) {
  // Escape too: at the title it only leaves the title.
  for (const std::uint16_t title_key : {key::digit(1), key::digit(3), key::kEscape, key::kEnter, key::kLowerN}) {
    QuizRun run;
    bool waited = false;
    // The key is pressed at the title; the next wait for input must be question 1's.
    run.host.key(title_key).call([&](pc::Machine& m) {
      waited = true;
      EXPECT_EQ(cells(m, 33, 2, 16), " Question No. 1 ");
      EXPECT_EQ(cells(m, 8, 22, 60), std::string(60, ' ')) << "an answer was judged";
      EXPECT_EQ(m.keyboard.count(), 0) << "the title's key is still pending";
      EXPECT_EQ(rulequiz::state().score, 0);
      press(m, key::kEscape);
    });
    run.host.key(key::kEnter);  // for the closing screen
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(waited) << std::hex << title_key;
  }
}

TEST_F(FirstQuestion, KeysAbove5AreIgnoredWithNothingShown) {
  std::vector<std::uint8_t> before;
  // Letters, Enter, Space, 6 to 0, function and cursor keys, the keypad's digits,
  // Backspace, Tab.
  const std::uint16_t ignored[] = {0x1E61, 0x1559, 0x316E, key::kEnter, key::kSpace, 0x0736, 0x0B30,
                                   0x3B00, 0x4400, 0x4800, 0x5000,      0x4B00,      0x4D00, 0x4F31,
                                   0x5032, 0x4737, 0x0E08, 0x0F09,      0x2C7A,      0x0D3D};
  bool checked = false;
  steps.press_when(always, key::kSpace).then(at_question(1), [&](pc::Machine& m) {
    before.assign(m.text.cells.begin(), m.text.cells.end());
    // Typed one by one while the question waits: each is read and refused.
    for (const std::uint16_t k : ignored) q.host.key(k);
    q.host.call([&](pc::Machine& mm) {
      checked = true;
      EXPECT_EQ(std::vector<std::uint8_t>(mm.text.cells.begin(), mm.text.cells.end()), before);
      EXPECT_EQ(mm.keyboard.count(), 0);
      press(mm, key::kEscape);
    });
    q.host.key(key::kEnter);
  });
  steps.start();
  EXPECT_EQ(q.run(), 0);
  EXPECT_TRUE(checked);
}

TEST_F(FirstQuestion, NegativeKeyValuesAreTakenAndJudgedWrong) {
  // Alt with keypad digits (scan code 0), Alt with 9, 0, minus, equals, Ctrl+PgUp.
  for (const std::uint16_t k : {0x0041, 0x00FE, 0x8000, 0x8100, 0x8200, 0x8300, 0x8400}) {
    QuizRun run;
    Steps s(run);
    bool checked = false;
    s.press_when(always, key::kSpace).press_when(at_question(1), k).then(after_wrong_answer, [&](pc::Machine& m) {
      checked = true;
      const int right = rulequiz::correct_answer(rulequiz::state().current_question);
      EXPECT_EQ(cells(m, 8, 22, 36), "WRONG..The correct answer was No. " + std::to_string(right) + " ")
          << std::hex << k;
      EXPECT_EQ(rulequiz::state().score, 0);
      press(m, key::kSpace);
    });
    s.press_when(at_question(2), key::kEscape).press_when(at_closing_screen, key::kEnter).start();
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(checked) << std::hex << k;
  }
}

TEST_F(FirstQuestion, FeedbackTextsPlacesAndColours) {
  struct Seen {
    std::string row21, row22;
    std::vector<std::uint8_t> attrs21, attrs22;
  };
  auto snap = [](const pc::Machine& m) {
    Seen s{text_row(m, 21), text_row(m, 22), {}, {}};
    for (int c = 1; c <= 80; ++c) {
      s.attrs21.push_back(text_attr_at(m, c, 21));
      s.attrs22.push_back(text_attr_at(m, c, 22));
    }
    return s;
  };
  Seen correct, wrong;
  int right_number = 0;
  // Question 1 right, looked at during its pause; question 2 wrong.
  steps.press_when(always, key::kSpace).then(at_question(1), [&](pc::Machine& m) {
    press(m, right_key());
    q.host.call([&](pc::Machine& mm) { correct = snap(mm); }, q.host.elapsed_ticks() + 5);
  });
  steps.then(at_question(2), [&](pc::Machine& m) {
    right_number = rulequiz::correct_answer(rulequiz::state().current_question);
    press(m, wrong_key());
  });
  steps.then(after_wrong_answer, [&](pc::Machine& m) {
    wrong = snap(m);
    press(m, key::kSpace);
  });
  leave_at(3);
  steps.start();
  EXPECT_EQ(q.run(), 0);

  EXPECT_EQ(correct.row22.substr(36, 7), "CORRECT");
  for (int c = 37; c <= 43; ++c) EXPECT_EQ(correct.attrs22[static_cast<std::size_t>(c - 1)], 0x4E);
  EXPECT_EQ(correct.row22.substr(7, 7), "       ");  // no WRONG..

  EXPECT_EQ(wrong.row22.substr(7, 36), "WRONG..The correct answer was No. " + std::to_string(right_number) + " ");
  for (int c = 8; c <= 40; ++c) EXPECT_EQ(wrong.attrs22[static_cast<std::size_t>(c - 1)], 0x4E) << c;
  for (int c = 41; c <= 43; ++c) EXPECT_EQ(wrong.attrs22[static_cast<std::size_t>(c - 1)], 0x0F) << c;
  EXPECT_EQ(wrong.row21.substr(57, 17), "Press any key for");
  EXPECT_EQ(wrong.row22.substr(57, 17), "the next question");
  for (int c = 58; c <= 74; ++c) {
    EXPECT_EQ(wrong.attrs21[static_cast<std::size_t>(c - 1)], 0x4F);
    EXPECT_EQ(wrong.attrs22[static_cast<std::size_t>(c - 1)], 0x4F);
  }
}

// Holding the answer key: the pause waits for its release.
TEST_F(FirstQuestion, HeldRightAnswerDelaysThePauseUntilRelease) {
  constexpr std::int64_t kHoldTicks = 60;
  std::int64_t released_at = -1, next_question_at = -1;
  bool looked = false;
  steps.press_when(always, key::kSpace).then(at_question(1), [&](pc::Machine& m) {
    const std::uint16_t k = right_key();
    m.key_event(static_cast<std::uint8_t>(k >> 8), true, k);  // down, and held
    released_at = q.host.elapsed_ticks() + kHoldTicks;
    // Just before the release: "CORRECT" on view, the test still at question 1.
    q.host.call(
        [&](pc::Machine& mm) {
          looked = true;
          EXPECT_EQ(cells(mm, 37, 22, 7), "CORRECT");
          EXPECT_EQ(cells(mm, 33, 2, 16), " Question No. 1 ");
          EXPECT_EQ(rulequiz::state().score, 1);
        },
        released_at - 1);
    q.host.key_up(static_cast<std::uint8_t>(k >> 8), released_at);
  });
  steps.then(at_question(2), [&](pc::Machine&) { next_question_at = q.host.elapsed_ticks(); });
  leave_at(2);
  steps.start();
  EXPECT_EQ(q.run(), 0);
  EXPECT_TRUE(looked);
  // The 18 tick changes follow the release: between 17 and 18 ticks after it.
  EXPECT_GE(next_question_at - released_at, 17);
  EXPECT_LE(next_question_at - released_at, 18);
}

TEST_F(FirstQuestion, HeldWrongAnswerHoldsBackThePrompt) {
  constexpr std::int64_t kHoldTicks = 60;
  std::int64_t released_at = -1, prompt_at = -1;
  int looks = 0;
  steps.press_when(always, key::kSpace).then(at_question(1), [&](pc::Machine& m) {
    const int right = rulequiz::correct_answer(rulequiz::state().current_question);
    const std::uint16_t k = wrong_key();
    m.key_event(static_cast<std::uint8_t>(k >> 8), true, k);
    const std::int64_t pressed_at = q.host.elapsed_ticks();
    released_at = pressed_at + kHoldTicks;
    // The number shows at once; long after the 9-tick pause the prompt still waits.
    for (const std::int64_t at : {pressed_at + 1, pressed_at + 20, released_at - 1})
      q.host.call(
          [&, right](pc::Machine& mm) {
            ++looks;
            EXPECT_EQ(cells(mm, 8, 22, 36), "WRONG..The correct answer was No. " + std::to_string(right) + " ");
            EXPECT_EQ(cells(mm, 58, 21, 17), std::string(17, ' '));
          },
          at);
    q.host.key_up(static_cast<std::uint8_t>(k >> 8), released_at);
  });
  steps.then(after_wrong_answer, [&](pc::Machine& m) {
    prompt_at = q.host.elapsed_ticks();
    press(m, key::kSpace);
  });
  leave_at(2);
  steps.start();
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(looks, 3);
  EXPECT_EQ(prompt_at, released_at);
}

TEST_F(FirstQuestion, WrongAnswerPausesNineTickChangesWhenReleasedAtOnce) {
  std::int64_t answered_at = -1, prompt_at = -1;
  steps.press_when(always, key::kSpace).then(at_question(1), [&](pc::Machine& m) {
    answered_at = q.host.elapsed_ticks();
    press(m, wrong_key());
  });
  steps.then(after_wrong_answer, [&](pc::Machine& m) {
    prompt_at = q.host.elapsed_ticks();
    press(m, key::kSpace);
  });
  leave_at(2);
  steps.start();
  EXPECT_EQ(q.run(), 0);
  EXPECT_GE(prompt_at - answered_at, 8);
  EXPECT_LE(prompt_at - answered_at, 9);
}

// Keys typed while a pause runs, and the key that ends "Press any key for the next
// question", never answer the next question.
TEST_F(FirstQuestion, KeysTypedDuringPausesAreDiscarded) {
  for (const bool first_right : {true, false}) {
    QuizRun run;
    Steps s(run);
    bool looked = false;
    s.press_when(always, key::kSpace).then(at_question(1), [&](pc::Machine& m) {
      press(m, first_right ? right_key() : wrong_key());
      const std::int64_t now = run.host.elapsed_ticks();
      // Every answer key, inside the pause (18 ticks after a right answer, 9 after a
      // wrong one).
      for (int d = 1; d <= 5; ++d) run.host.key_at(now + 1 + d, key::digit(d));
    });
    if (!first_right) {
      s.then(after_wrong_answer, [](pc::Machine& m) {
        press(m, key::digit(1));  // an answer key answers the prompt only
      });
    }
    s.then(at_question(2), [&](pc::Machine&) {
      looked = true;
      EXPECT_EQ(rulequiz::state().score, first_right ? 1 : 0);
    });
    s.press_when(at_question(2), key::kEscape).press_when(at_closing_screen, key::kEnter).start();
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(looked) << first_right;
  }
}

TEST_F(FirstQuestion, AreasAreClearedForTheNextQuestion) {
  // After a wrong answer to question 1 the feedback and question 1's texts are gone
  // and question 2 stands on the frame as question 1 did.
  const Image frame = built_image("SCREEN1");
  std::vector<std::string> diffs;
  int shown = -1;
  PlayLog log;
  Plan plan;
  plan.answer = [](int, int position, int question) -> std::optional<std::uint16_t> {
    if (position == 1) return key::digit(rulequiz::correct_answer(question) % 5 + 1);
    return key::kEscape;
  };
  plan.at_question = [&](const pc::Machine& m, int, int position, int question) {
    if (position != 2) return;
    shown = question;
    diffs = visible_differences(m, expected_question_screen(frame, question, position));
  };
  play(q, plan, log);
  EXPECT_EQ(q.run(), 0);
  ASSERT_GE(shown, 0);
  EXPECT_TRUE(diffs.empty()) << diffs.size() << " cells differ, first " << diffs.front();
}

// The pauses count changes of the tick count, and the wrap to 0 at midnight is one
// of them: a pause that spans midnight ends after n ticks like any other (started,
// as every headless run is, on a tick boundary).
TEST(WaitTickChanges, APauseAcrossMidnightEndsAfterNTicks) {
  struct Case {
    int ticks_before_midnight;
    int n;
  } cases[] = {{1, 1}, {1, 2}, {2, 9}, {9, 9}, {10, 9}, {5, 18}, {17, 18}};
  for (const Case& c : cases) {
    pc::Machine m;
    hosts::headless::HeadlessHost host;
    const std::int64_t start = pc::kTicksPerDay - c.ticks_before_midnight;
    // Seconds after midnight at which that tick has just begun.
    host.set_start_time((static_cast<double>(start) - 0.5) * 65'536.0 / 1'193'182.0);
    ASSERT_EQ(host.tick_now(), start);
    hosts::headless::run_body(m, host, [&] {
      rulequiz::wait_tick_changes(static_cast<std::int16_t>(c.n));
      return 0;
    });
    EXPECT_EQ(host.elapsed_ticks(), c.n) << c.ticks_before_midnight << " before midnight, n " << c.n;
    EXPECT_EQ(host.tick_now(), (start + c.n) % pc::kTicksPerDay);
  }
}

}  // namespace
