// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Smoke runs on the build's own VELOQUIZ.GEN (the artists' art): a whole test of
// each kind from the control menu to the end. The other scenario tests use the
// fixture art, whose every pixel they know.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/graphics.h"
#include "signquiz/signs/image_store.h"
#include "tests/signquiz/harness.h"
#include "tests/support/read_file.h"

namespace {

using namespace sqt;
using signquiz::TestKind;

std::vector<std::uint8_t> build_sign_data() {
  return tests::read_file<tests::Bytes>(std::filesystem::path(QUIZ_BUILD_DIR) / signquiz::kSignDataFileName);
}

TEST(RealArt, PointerHotSpotIsEntry0) {
  const std::vector<std::uint8_t> data = build_sign_data();
  ASSERT_EQ(data.size(), signquiz::kSignDataFileBytes);
  int w = 0, h = 0;
  ASSERT_TRUE(pc::image_block_header(data.data() + signquiz::kPointerOffset, signquiz::kPointerSlotBytes, &w, &h));
  EXPECT_EQ(pc::image_block_pixel(data.data() + signquiz::kPointerOffset, 0, 0), 0)
      << "the colour read at the hot spot must be the board's own";
}

class RealArtRun : public ::testing::TestWithParam<TestKind> {};

TEST_P(RealArtRun, WholeKeyboardTestToTheClosingScreen) {
  const TestKind kind = GetParam();
  Quiz q(build_sign_data());
  int questions = 0;
  bool score_box = false;
  start_keyboard_test(q, kind);
  answer_by_keys(
      q, 20,
      [&](const signquiz::ProgramState& s) {
        questions += question_number(q.m) == questions + 1 ? 1 : 0;
        return wrong_position(s);
      },
      [&] {
        q.at_input([&](pc::Machine& m) {
          score_box = shows_text(m, "HERE IS YOUR SCORE", 320, 110, Justify::Centre, 15) &&
                      shows_text(m, "0", 320, 165, Justify::Centre, 15);
        });
        q.keys({kEscape});
        q.at_input([&](pc::Machine& m) {
          EXPECT_EQ(hosts::headless::text_row(m, 24).substr(28, 21), "Press any key for DOS");
        });
        q.keys({kSpace});
      });
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(questions, 20);
  EXPECT_TRUE(score_box);
  EXPECT_EQ(q.m.mode, pc::VideoMode::Text80x25);
  EXPECT_TRUE(q.host.error_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(SignQuizScenario, RealArtRun,
                         ::testing::Values(TestKind::MatchSign, TestKind::MatchDescription),
                         [](const ::testing::TestParamInfo<TestKind>& i) {
                           return std::string(i.param == TestKind::MatchSign ? "grid" : "list");
                         });

}  // namespace
