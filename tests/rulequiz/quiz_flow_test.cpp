// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Whole tests of the rules quiz: 20 questions on the frame, the score window, the
// try-again prompt, another test or the closing screen.
#include <gtest/gtest.h>

#include "hosts/headless/headless.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"
#include "tests/rulequiz/quiz_harness.h"

namespace {

using namespace quiztest;
using hosts::headless::text_attr_at;
using hosts::headless::text_row;

std::uint16_t wrong_key_for(int question) { return key::digit(rulequiz::correct_answer(question) % 5 + 1); }

struct ResultsScreen {
  std::vector<std::string> rows;
  std::vector<std::uint8_t> attrs;  // row-major, 80 a row
  std::uint8_t attr(int col, int row) const {
    return attrs[static_cast<std::size_t>(row - 1) * 80 + static_cast<std::size_t>(col - 1)];
  }
  std::string text(int col, int row, int width) const {
    return rows[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(col - 1),
                                                          static_cast<std::size_t>(width));
  }
};

ResultsScreen snap(const pc::Machine& m) {
  ResultsScreen s;
  for (int r = 1; r <= 25; ++r) {
    s.rows.push_back(text_row(m, r));
    for (int c = 1; c <= 80; ++c) s.attrs.push_back(text_attr_at(m, c, r));
  }
  return s;
}

TEST(WholeTest, ScoresFrom0To20AndThePlayAreaBehindTheScoreWindow) {
  struct Case {
    const char* name;
    std::function<bool(int position)> right;
    const char* score_line;
  } cases[] = {
      {"all right", [](int) { return true; }, "You scored  20 out of 20"},
      {"all wrong", [](int) { return false; }, "You scored  0 out of 20"},
      {"odd positions right", [](int p) { return p % 2 == 1; }, "You scored  10 out of 20"},
      {"first seven right", [](int p) { return p <= 7; }, "You scored  7 out of 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuizRun run;
    PlayLog log;
    Plan plan;
    plan.answer = [&c](int, int position, int question) -> std::optional<std::uint16_t> {
      if (c.right(position)) return std::nullopt;
      return wrong_key_for(question);
    };
    plan.prompt_keys = {key::kLowerN};
    ResultsScreen results;
    plan.at_prompt = [&](const pc::Machine& m, int) { results = snap(m); };
    play(run, plan, log);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(log.questions.size(), 20u);
    EXPECT_EQ(log.tests_started, 1);
    EXPECT_TRUE(log.closing_seen);
    ASSERT_EQ(results.rows.size(), 25u);

    const std::string line = c.score_line;
    EXPECT_EQ(results.text(29, 11, static_cast<int>(line.size())), line);
    for (std::size_t i = 0; i < line.size(); ++i) EXPECT_EQ(results.attr(29 + static_cast<int>(i), 11), 0x4F);
    EXPECT_EQ(results.text(33, 2, 17), "  Test  Results  ");
    EXPECT_EQ(results.attr(33, 2), 0x0F);
    EXPECT_EQ(results.text(31, 18, 19), " Try again ?   Y/N ");
    EXPECT_EQ(results.attr(31, 18), 0x1E);
    // Rows 3-23, columns 6-75: blank; red in the score window, plain blue elsewhere
    // but for the prompt. No feedback and no question is left.
    for (int row = 3; row <= 23; ++row)
      for (int col = 6; col <= 75; ++col) {
        const bool window = col >= 27 && col <= 54 && row >= 10 && row <= 12;
        const bool score_text = row == 11 && col >= 29 && col < 29 + static_cast<int>(line.size());
        const bool prompt = row == 18 && col >= 31 && col <= 49;
        if (score_text || prompt) continue;
        ASSERT_EQ(results.text(col, row, 1), " ") << col << "," << row;
        ASSERT_EQ(results.attr(col, row) & 0x70, window ? 0x40 : 0x10) << col << "," << row;
      }
  }
}

TEST(WholeTest, EveryQuestionStandsOnTheFrameLikeTheFirst) {
  const Image frame = built_image("SCREEN1");
  QuizRun run;
  PlayLog log;
  Plan plan;
  int two_line = 0, looked = 0;
  // Right and wrong answers mixed, so both feedbacks are cleared away before some
  // question.
  plan.answer = [](int, int position, int question) -> std::optional<std::uint16_t> {
    if (position % 3 == 0) return wrong_key_for(question);
    return std::nullopt;
  };
  plan.at_question = [&](const pc::Machine& m, int, int position, int question) {
    ++looked;
    if (rulequiz::question_text(question).size() > 68) ++two_line;
    const std::vector<std::string> diffs = visible_differences(m, expected_question_screen(frame, question, position));
    EXPECT_TRUE(diffs.empty()) << "question " << question << " at " << position << ": " << diffs.size()
                               << " cells differ, first " << (diffs.empty() ? "" : diffs.front());
    EXPECT_TRUE(m.text.cursor_hidden());
  };
  plan.prompt_keys = {key::kUpperN};
  play(run, plan, log);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(looked, 20);
  EXPECT_GT(two_line, 0) << "no two-line question came up in this run";
}

TEST(WholeTest, NoQuestionTwiceInARowAcrossTests) {
  QuizRun run;
  PlayLog log;
  Plan plan;
  plan.prompt_keys = {key::kLowerY, key::kUpperY, key::kLowerN};
  play(run, plan, log);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(log.tests_started, 3);
  ASSERT_EQ(log.questions.size(), 60u);
  EXPECT_NE(log.questions.front(), 0);  // previous_question starts at 0
  for (std::size_t i = 1; i < log.questions.size(); ++i)
    EXPECT_NE(log.questions[i], log.questions[i - 1]) << "positions " << i << " and " << i + 1;
}

TEST(TryAgain, YInEveryShiftStateStartsAFreshTestOnTheFrame) {
  const Image frame = built_image("SCREEN1");
  for (const std::uint16_t yes : {key::kLowerY, key::kUpperY, key::kCtrlY, key::kAltY}) {
    SCOPED_TRACE(std::to_string(yes));
    QuizRun run;
    PlayLog log;
    Plan plan;
    plan.prompt_keys = {yes};
    bool second_test_seen = false;
    plan.answer = [](int test, int, int) -> std::optional<std::uint16_t> {
      if (test == 2) return key::kEscape;
      return std::nullopt;
    };
    plan.at_question = [&](const pc::Machine& m, int test, int position, int question) {
      if (test != 2) return;
      second_test_seen = true;
      EXPECT_EQ(position, 1);
      EXPECT_EQ(rulequiz::state().score, 0);
      // The score window and the results heading are gone: the frame again.
      const std::vector<std::string> diffs = visible_differences(m, expected_question_screen(frame, question, 1));
      EXPECT_TRUE(diffs.empty()) << diffs.size() << " cells differ, first " << (diffs.empty() ? "" : diffs.front());
    };
    play(run, plan, log);
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(second_test_seen);
    EXPECT_EQ(log.questions.size(), 21u);
  }
}

TEST(TryAgain, NInEveryShiftStateEndsThroughTheClosingScreen) {
  for (const std::uint16_t no : {key::kLowerN, key::kUpperN, key::kCtrlN, key::kAltN}) {
    SCOPED_TRACE(std::to_string(no));
    QuizRun run;
    PlayLog log;
    Plan plan;
    plan.prompt_keys = {no};
    bool closing_ok = false;
    plan.at_closing = [&](const pc::Machine& m) { closing_ok = shows_closing_screen(m); };
    play(run, plan, log);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(log.tests_started, 1);
    EXPECT_TRUE(closing_ok);
    EXPECT_TRUE(run.machine.far_blocks.empty()) << "the screen buffer was not released";
    EXPECT_TRUE(run.host.error_lines().empty());
  }
}

TEST(TryAgain, KeysOtherThanYAndNDoNothingEscapeAmongThem) {
  QuizRun run;
  PlayLog log;
  Plan plan;
  // Escape, Enter, Space, 1, F1, a letter, Alt + keypad digits (key value -1), Alt+9.
  plan.prompt_keys = {key::kEscape, key::kEnter, key::kSpace, key::digit(1), 0x3B00,
                      0x1E61,       0x0041,      0x8000,      key::kLowerN};
  std::vector<std::vector<std::uint8_t>> screens;
  plan.at_prompt = [&](const pc::Machine& m, int) { screens.emplace_back(m.text.cells.begin(), m.text.cells.end()); };
  play(run, plan, log);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(log.tests_started, 1);
  EXPECT_EQ(log.prompt_turns, 9);
  ASSERT_EQ(screens.size(), 9u);
  for (std::size_t i = 1; i < screens.size(); ++i) EXPECT_EQ(screens[i], screens[0]) << "after key " << i;
  EXPECT_TRUE(log.closing_seen);
}

// The frame's last row is on view at every question, after every answer and at
// the try-again prompt. It says when each key acts, and each moment bears it
// out: Escape leaves while a question waits for its answer, goes on like any
// key after a wrong one, and does nothing at the prompt, where Y and N act.
const std::string kLegend = "  Answering a question:  1 to 5  choose   Esc  leave     Try again ?  Y  or  N  ";

TEST(Legend, IsTrueAtEveryMomentItIsOnView) {
  QuizRun run;
  Steps s(run);
  std::vector<std::string> rows;
  auto look = [&rows](const pc::Machine& m) { rows.push_back(text_row(m, 25)); };
  int wrong = 0;
  s.press_when(always, key::kSpace);
  s.then(at_question(1), [&](pc::Machine& m) {
    look(m);
    wrong = rulequiz::correct_answer(rulequiz::state().current_question) % 5 + 1;
    press(m, key::digit(wrong));
  });
  // After a wrong answer Escape is "any key": the next question comes.
  s.then(after_wrong_answer, [&](pc::Machine& m) {
    look(m);
    press(m, key::kEscape);
  });
  for (int position = 2; position <= 20; ++position)
    s.then(at_question(position), [&](pc::Machine& m) {
      look(m);
      press(m, key::digit(rulequiz::correct_answer(rulequiz::state().current_question)));
    });
  // At the prompt Escape and the digits change nothing; Y starts a new test.
  for (const std::uint16_t k : {key::kEscape, key::digit(1), key::kLowerY})
    s.then(at_try_again, [&, k](pc::Machine& m) {
      look(m);
      press(m, k);
    });
  // In the new test Escape at a question leaves at once.
  s.then(at_question(1), [&](pc::Machine& m) {
    look(m);
    press(m, key::kEscape);
  });
  s.press_when(at_closing_screen, key::kEnter).start();
  EXPECT_EQ(run.run(), 0);
  EXPECT_NE(wrong, 0);
  ASSERT_EQ(rows.size(), 1u + 1u + 19u + 3u + 1u) << "a moment was not reached";
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], kLegend) << "moment " << i;
}

TEST(Escape, DuringAnyQuestionEndsAtOnceWithoutTheScoreWindow) {
  for (const int at : {1, 2, 13, 20}) {
    SCOPED_TRACE(at);
    QuizRun run;
    PlayLog log;
    Plan plan;
    plan.answer = [at](int, int position, int question) -> std::optional<std::uint16_t> {
      if (position == at) return key::kEscape;
      if (position % 2 == 0) return wrong_key_for(question);
      return std::nullopt;
    };
    bool closing_ok = false;
    plan.at_closing = [&](const pc::Machine& m) {
      closing_ok = shows_closing_screen(m);
      EXPECT_TRUE(m.text.cursor_hidden());
      EXPECT_EQ(text_row(m, 25), std::string(80, ' '));  // no failure to tell of
    };
    play(run, plan, log);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(log.questions.size(), static_cast<std::size_t>(at));
    EXPECT_EQ(log.prompt_turns, 0);
    EXPECT_TRUE(closing_ok);
    EXPECT_TRUE(run.machine.far_blocks.empty());
  }
}

TEST(Ending, TheClosingScreenClearsInTheAttributeInForceAndLeavesTheKey) {
  QuizRun run;
  PlayLog log;
  Plan plan;
  plan.prompt_keys = {key::kUpperN};
  plan.closing_key = 0x1F73;  // 's'
  std::uint8_t closing_attr = 0;
  plan.at_closing = [&](const pc::Machine& m) { closing_attr = text_attr_at(m, 1, 1); };
  play(run, plan, log);
  EXPECT_EQ(run.run(), 0);
  // Text mode 3 is in force already, so setting it changes nothing: the screen is
  // cleared in the prompt's yellow on blue.
  EXPECT_EQ(closing_attr, 0x1E);
  // After the scroll the screen is empty, the cursor on row 25, still hidden; the
  // closing screen's key waits in the buffer for the command prompt.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(text_row(run.machine, r), std::string(80, ' ')) << r;
  EXPECT_EQ(run.machine.text.cursor_row, 24);
  EXPECT_TRUE(run.machine.text.cursor_hidden());
  ASSERT_EQ(run.machine.keyboard.count(), 1);
  EXPECT_EQ(run.machine.keyboard.ring[static_cast<std::size_t>(run.machine.keyboard.head)], 0x1F73);
}

TEST(Start, RunsAgainFromAFreshStateInTheSameProcess) {
  // Two runs one after the other: the second starts from the program's start values.
  std::vector<int> firsts;
  for (int i = 0; i < 2; ++i) {
    QuizRun run;
    PlayLog log;
    Plan plan;
    plan.answer = [](int, int position, int) -> std::optional<std::uint16_t> {
      if (position == 1) return key::kEscape;
      return std::nullopt;
    };
    play(run, plan, log);
    EXPECT_EQ(run.run(), 0);
    ASSERT_EQ(log.questions.size(), 1u);
    firsts.push_back(log.questions[0]);
  }
  // The same start time and a fresh state give the same first question.
  EXPECT_EQ(firsts[0], firsts[1]);
}

}  // namespace
