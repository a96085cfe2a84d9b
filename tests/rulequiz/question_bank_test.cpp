// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hosts/headless/headless.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"

namespace {

using rulequiz::answer_text;
using rulequiz::correct_answer;
using rulequiz::question_text;

// Every question's right answer and length, as the bank must hold them.
struct QuestionShape {
  // Number of the right answer, counted from 1 to 5 as `answer_text` takes it, not from 0.
  int correct;
  // Characters in the whole text, including the blanks that pad the first line of a two-line
  // question.
  std::size_t length;
};
// Indexed by question number from 0: question 11 has 60 characters and answer 3 is right. Any edit
// to a question's wording that changes its length, even a corrected misspelling, must be matched
// here.
constexpr QuestionShape kShapes[50] = {
    {3, 39},  {5, 38},  {1, 81},  {4, 50},  {2, 30}, {1, 95},  {2, 95}, {3, 95},  {3, 95},  {4, 95},
    {5, 95},  {3, 60},  {3, 37},  {5, 54},  {1, 52}, {2, 62},  {2, 31}, {3, 58},  {1, 76},  {3, 81},
    {4, 109}, {5, 106}, {1, 44},  {3, 104}, {5, 91}, {2, 83},  {4, 56}, {2, 55},  {4, 56},  {1, 92},
    {5, 79},  {3, 40},  {1, 98},  {2, 90},  {4, 79}, {5, 117}, {2, 63}, {4, 113}, {2, 113}, {1, 80},
    {4, 60},  {5, 121}, {1, 121}, {3, 76},  {5, 88}, {4, 76},  {2, 56}, {3, 63},  {1, 92},  {5, 76},
};

TEST(QuestionBank, EveryQuestionHasItsLengthAndItsRightAnswer) {
  for (int q = 0; q < 50; ++q) {
    EXPECT_EQ(question_text(q).size(), kShapes[q].length) << "question " << q;
    EXPECT_EQ(correct_answer(q), kShapes[q].correct) << "question " << q;
  }
}

TEST(QuestionBank, TwoLineQuestionsPadTheirFirstLineTo69) {
  for (int q = 0; q < 50; ++q) {
    const std::string_view t = question_text(q);
    EXPECT_LE(t.size(), 121u) << q;
    // Up to 68 characters fit on one line and need no padding. A longer text is one string whose
    // second line begins at index 69, so the checks below look at fixed positions.
    if (t.size() <= 68) continue;
    // The blank in position 69 lands in the window's first column; the second line
    // starts with a character, under the first line.
    EXPECT_EQ(t[68], ' ') << q;
    // Reads index 69, so a two-line text needs at least 70 characters; the shortest in the table
    // above has 76.
    EXPECT_NE(t[69], ' ') << q;
    EXPECT_NE(t.substr(0, 68).find_last_not_of(' '), std::string_view::npos) << q;
  }
  const std::string_view hr = question_text(49);
  // The second line alone: 69 characters of padded first line and these 7 make the 76 that the
  // table gives for question 49.
  EXPECT_EQ(hr.substr(69), "means..");
  EXPECT_NE(hr.find("'HR'"), std::string_view::npos);
}

TEST(QuestionBank, TextsKeptLetterForLetter) {
  // Misspellings and runs of blanks are part of the texts.
  EXPECT_EQ(question_text(11), "When there is no footpath or pavemenmt where should you walk");
  // The blanks after "for.." fill the first line up to index 68, so "I INTEND" starts at index 69.
  // Dropping or adding one would shift the second line on the screen.
  EXPECT_EQ(question_text(32),
            "Which is the correct hand siganl for..                               I INTEND TO SLOW DOWN OR STOP");
  EXPECT_EQ(question_text(21),
            "You're halfway across a Railway level crossing, the amber lights     start to flash and the alarm "
            "sounds..");
  struct Quoted {
    int question;
    // Held from index 0 while answers are numbered from 1, which is why the loop below compares
    // answer k with entry k - 1.
    const char* answers[5];
  } quoted[] = {
      {0,
       {"When it is dark", "When it rains", "When visibility is seriously reduced i.e. less than 100 metres",
        "Anytime you like", "Only after 5 pm"}},
      {5,
       {"12 metres ( 40 feet )", "18 metres ( 59 feet )", "50 metres ( 164 feet )", "73 metres ( 240 feet )",
        "96 metres ( 315 feet )"}},
      {6,
       {"12 metres ( 40 feet )", "23 metres ( 75 feet )", "50 metres ( 164 feet )", "73 metres ( 240 feet )",
        "96 metres ( 315 feet )"}},
      {7,
       {"12 metres ( 40 feet )", "23 metres ( 75 feet )", "36 metres ( 120 feet )", "73 metres ( 240 feet )",
        "96 metres ( 315 feet )"}},
      {8,
       {"12 metres ( 40 feet )", "18 metres ( 59 feet )", "53 metres ( 175 feet )", "73 metres ( 240 feet )",
        "96 metres ( 315 feet )"}},
      {9,
       {"12 metres ( 40 feet )", "18 metres ( 59 feet )", "50 metres ( 164 feet )", "73 metres ( 240 feet )",
        "96 metres ( 315 feet )"}},
      {10,
       {"12 metres ( 40 feet )", "18 metres ( 59 feet )", "50 metres ( 164 feet )", "73 metres ( 240 feet )",
        "96 metres ( 315 feet )"}},
      {11,
       {"On the left-hand side of the road", "Along the central white line", "On the right-hand side of the road,",
        "Don't walk, run", "Walk backwards, facing the traffic"}},
      {40,
       {"Double white lines", "Double yellow lines", "Criss cross lines", "Zigzag lines",
        "Signs indicating 'DANGEROUS AREA'"}},
  };
  for (const Quoted& c : quoted)
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(answer_text(c.question, k), c.answers[k - 1]) << c.question << "/" << k;
}

TEST(QuestionBank, AnswersAreOnePrintableLineOfAtMost62) {
  for (int q = 0; q < 50; ++q) {
    // A new set for each question: an answer may not occur twice within one question, but
    // different questions may share it, as questions 5 and 6 share "12 metres ( 40 feet )".
    std::set<std::string_view> seen;
    for (int k = 1; k <= 5; ++k) {
      const std::string_view a = answer_text(q, k);
      EXPECT_FALSE(a.empty()) << q << "/" << k;
      EXPECT_LE(a.size(), 62u) << q << "/" << k;
      for (const char ch : a) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << q << "/" << k;
      // Unlike the question texts, answers may hold no run of blanks.
      EXPECT_EQ(a.find("  "), std::string_view::npos) << q << "/" << k;
      // `insert` reports false in `second` when the same text is already in the set.
      EXPECT_TRUE(seen.insert(a).second) << "answer repeated in question " << q;
    }
  }
}

TEST(QuestionBank, StoppingDistancesRightForEverySpeed) {
  // 20 to 70 mph: 12, 23, 36, 53, 73 and 96 metres.
  const char* right[] = {"12 metres", "23 metres", "36 metres", "53 metres", "73 metres", "96 metres"};
  for (int i = 0; i < 6; ++i) {
    // Questions 5 to 10 ask about the six speeds in order, so i = 3 is question 8, whose right
    // answer is number 3, "53 metres".
    const int q = 5 + i;
    // Nine characters cover two digits, a blank and "metres", leaving out the distance in feet.
    EXPECT_EQ(answer_text(q, correct_answer(q)).substr(0, 9), right[i]) << q;
    // Five distances in increasing order.
    int last = 0;
    for (int k = 1; k <= 5; ++k) {
      // `stoi` stops at the first character that is not part of the number, so "12 metres ( 40
      // feet )" gives 12. It throws if the answer does not start with a number.
      const int metres = std::stoi(std::string(answer_text(q, k)));
      EXPECT_GT(metres, last) << q << "/" << k;
      last = metres;
    }
  }
}

// Gives each test a machine and host of its own, and runs the test's body on them.
class PickQuestion : public ::testing::Test {
 protected:
  // The quiz state lives outside the machine and would otherwise carry the last pick of one test
  // into the next.
  void SetUp() override { rulequiz::reset_state(); }
  int run(const std::function<int()>& body) { return hosts::headless::run_body(m, host, body); }
  pc::Machine m;
  hosts::headless::HeadlessHost host;
};

TEST_F(PickQuestion, NeverTheSameTwiceInARowAndEveryQuestionComesUp) {
  std::set<int> drawn;
  run([&] {
    // The state is not reset between seeds, so the first pick after reseeding is also checked
    // against the last one before it. Five seeds of 2000 picks give 10,000 chances for all 50
    // questions to come up.
    for (std::uint16_t seed : {0, 1, 77, 4242, 65535}) {
      pc::seed_random(seed);  // a new test reseeds; the last pick survives it
      for (int i = 0; i < 2000; ++i) {
        // Must be read before the pick, which overwrites it with the new question.
        const int before = rulequiz::state().previous_question;
        rulequiz::pick_question();
        const rulequiz::State& s = rulequiz::state();
        EXPECT_NE(s.current_question, before);
        EXPECT_EQ(s.previous_question, s.current_question);
        EXPECT_GE(s.current_question, 0);
        EXPECT_LT(s.current_question, 50);
        drawn.insert(s.current_question);
      }
    }
    return 0;
  });
  EXPECT_EQ(drawn.size(), 50u);
}

// A reset leaves 0 as the previous question, so a first draw of 0 counts as a repeat and is
// refused. The test goes through all 65536 seeds.
TEST_F(PickQuestion, FirstQuestionAfterStartUpIsNeverQuestion0) {
  int zero_draws = 0;
  run([&] {
    // The counter is an int because a 16-bit one would wrap from 65535 to 0 and the loop would not
    // end.
    for (int seed = 0; seed < 65536; ++seed) {
      rulequiz::reset_state();
      pc::seed_random(static_cast<std::uint16_t>(seed));
      // Seeds whose first draw is 0 draw again.
      if (pc::next_random() % 50 == 0) ++zero_draws;
      // The probing draw above moved the generator on; seeding again lets the pick start from that
      // same first draw.
      pc::seed_random(static_cast<std::uint16_t>(seed));
      rulequiz::pick_question();
      if (rulequiz::state().current_question == 0) ADD_FAILURE() << "seed " << seed;
    }
    return 0;
  });
  EXPECT_GT(zero_draws, 0);  // the case does arise
}

// Works out 30 picks from the bare generator first, then replays the same seed through
// `pick_question`. A different reduction to 0-49, or an extra draw for a pick, would put the two
// sequences out of step.
TEST_F(PickQuestion, UsesThePlainRemainderOfTheGenerator) {
  run([&] {
    pc::seed_random(1234);
    std::vector<int> expected;
    // Matches the state after a reset, so a leading 0 is skipped here too.
    int previous = 0;
    while (expected.size() < 30) {
      const int q = pc::next_random() % 50;
      // A repeat is dropped but its draw is spent: remainders 7, 7, 12 give the questions 7, 12.
      if (q == previous) continue;
      expected.push_back(q);
      previous = q;
    }
    pc::seed_random(1234);
    for (const int q : expected) {
      rulequiz::pick_question();
      EXPECT_EQ(rulequiz::state().current_question, q);
    }
    return 0;
  });
}

}  // namespace
