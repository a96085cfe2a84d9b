// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The control menu, the test menus and the message boxes: what each shows, which
// keys they take, and what they leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/signquiz/harness.h"

namespace {

using namespace sqt;
using signquiz::ControlMode;
using signquiz::TestKind;

struct Line {
  int x = 0, y = 0;
  std::string text;
};

void expect_lines(const pc::Machine& m, const std::vector<Line>& lines, Justify j, int colour,
                  const std::string& where) {
  for (const Line& l : lines)
    EXPECT_TRUE(shows_text(m, l.text, l.x, l.y, j, colour))
        << where << ": \"" << l.text << "\" at (" << l.x << ", " << l.y << ")";
}

bool banner_shown(const pc::Machine& m) {
  return shows_text(m, "WELCOME TO VELOQUIZ PLUS", 220, 110, Justify::Left, 15) &&
         shows_text(m, "___________________________", 212, 111, Justify::Left, 15) &&
         shows_text(m, "BRACKEN SOFTWARE", 260, 126, Justify::Left, 14);
}

// Where the banner would stand, only the box's own fill shows.
bool banner_area_bare(const pc::Machine& m, int fill) {
  for (int y = 110; y <= 133; ++y)
    for (int x = 212; x <= 428; ++x)
      if (pixel(m, x, y) != 0 && pixel(m, x, y) != fill) return false;
  return true;
}

// Pixels that differ outside the box rectangle (100, 100)-(540, 250).
int differing_outside_box(const Frame& a, const Frame& b) {
  return differing_pixels(a, b, 0, 0, 639, 99) + differing_pixels(a, b, 0, 251, 639, 349) +
         differing_pixels(a, b, 0, 100, 99, 250) + differing_pixels(a, b, 541, 100, 639, 250);
}

const std::vector<Line> kControlMenu = {{160, 140, "Please select mouse or keyboard control"},
                                        {150, 165, "F1 ......  MOUSE CONTROL"},
                                        {150, 180, "F2 ......  KEYBOARD CONTROL ( Cursor Keys )"},
                                        {190, 230, "ESCAPE ...  To quit at any time"}};
const std::vector<Line> kTestMenu = {{180, 140, "Please enter which test you require"},
                                     {140, 165, "F1 ......  I choose description, you match sign"},
                                     {140, 180, "F2 ......  I choose sign, you match description"}};

std::vector<Line> instructions(ControlMode mode) {
  const bool mouse = mode == ControlMode::Mouse;
  return {
      {128, 144, "You will be asked to identify 20 randomly chosen"},
      {128, 154, "road signs, the  same  question may therefore be"},
      {128, 164, "asked several times, this is no bad thing however"},
      {128, 174, "as it appears to help the learning process."},
      {128, 184, "When  you think  you know  the answer , move the"},
      {128, 194,
       mouse ? "cursor onto your selection and press any mouse" : "cursor onto your selection and press the ENTER"},
      {128, 204,
       mouse ? "button , if you were wrong , the  correct answer" : "key , if you were wrong , the  correct answer"},
      {128, 214, "is highlighted by a flashing box ... Good Luck !"},
      {128, 234,
       mouse ? "Press a MOUSE BUTTON to begin or  ESCAPE to quit" : "Press the SPACE BAR to begin or  ESCAPE to quit"}};
}

std::vector<Line> score_box(ControlMode mode) {
  return {{320, 110, "HERE IS YOUR SCORE"},
          {320, 111, "____________________"},
          {320, 230,
           mode == ControlMode::Mouse ? "Press a MOUSE BUTTON to try again or  ESCAPE to quit"
                                      : "Press SPACE BAR to try again or  ESCAPE to quit"}};
}

// The columns of the gap's rows (x 304..335, y 165..172) that hold white.
std::pair<int, int> white_columns_in_gap(const pc::Machine& m) {
  int lo = 1000, hi = -1;
  for (int y = 165; y <= 172; ++y)
    for (int x = 304; x <= 335; ++x)
      if (pixel(m, x, y) == 15) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

void expect_score_shown(const pc::Machine& m, const std::string& number, int lo, int hi) {
  EXPECT_TRUE(shows_text(m, "You scored", 224, 165, Justify::Left, 15));
  EXPECT_TRUE(shows_text(m, "out of 20", 336, 165, Justify::Left, 15));
  EXPECT_TRUE(shows_text(m, number, 320, 165, Justify::Centre, 15)) << number;
  const auto [x0, x1] = white_columns_in_gap(m);
  EXPECT_GE(x0, lo) << number;
  EXPECT_LE(x1, hi) << number;
}

// Two keyboard tests in one run: the first answered right 20 times, the second
// wrong 20 times; the screen is read at every menu and box.
TEST(MenusAndBoxes, EachMomentOfTwoKeyboardTests) {
  Quiz q;
  int moments = 0;
  Frame score1_frame;
  Watch& instructions_shown = q.host.watch([](const pc::Machine& m) {
    return shows_text(m, "You will be asked to identify 20 randomly chosen", 128, 144, Justify::Left, 15) ? 1 : 0;
  });

  q.at_input([&](pc::Machine& m) {
    ++moments;
    EXPECT_EQ(box_fill(m), 1);
    EXPECT_TRUE(banner_shown(m));
    expect_lines(m, kControlMenu, Justify::Left, 15, "control menu");
  });
  q.keys({kF2});
  q.at_input([&](pc::Machine& m) {
    ++moments;
    EXPECT_EQ(signquiz::state().control_mode, ControlMode::Keyboard);
    EXPECT_EQ(box_fill(m), 1) << "first test menu: pattern 11 in colour 1";
    EXPECT_TRUE(banner_shown(m));
    expect_lines(m, kTestMenu, Justify::Left, 15, "first test menu");
  });
  q.keys({kF1});
  q.at_input([&](pc::Machine& m) {
    ++moments;
    EXPECT_EQ(box_fill(m), 8);
    EXPECT_TRUE(banner_shown(m));
    expect_lines(m, instructions(ControlMode::Keyboard), Justify::Left, 15, "instructions");
  });
  q.keys({kSpace});
  answer_by_keys(q, 20, correct_position, [&] {
    q.at_input([&](pc::Machine& m) {
      ++moments;
      EXPECT_EQ(signquiz::state().score, 20);
      EXPECT_EQ(box_fill(m), 8);
      EXPECT_FALSE(banner_shown(m));
      expect_lines(m, score_box(ControlMode::Keyboard), Justify::Centre, 15, "score box");
      expect_score_shown(m, "20", 312, 327);
      score1_frame = frame_of(m);
    });
    q.keys({kSpace});
    q.at_input([&](pc::Machine& m) {
      ++moments;
      EXPECT_EQ(box_fill(m), 8) << "later test menus: the message box's pattern 11 in colour 56";
      EXPECT_FALSE(banner_shown(m));
      EXPECT_TRUE(banner_area_bare(m, 8));
      expect_lines(m, kTestMenu, Justify::Left, 15, "second test menu");
      EXPECT_EQ(differing_outside_box(score1_frame, frame_of(m)), 0) << "the finished board stays around the box";
    });
    q.keys({kF1});
    answer_by_keys(q, 20, wrong_position, [&] {
      q.at_input([&](pc::Machine& m) {
        ++moments;
        EXPECT_EQ(signquiz::state().score, 0);
        expect_lines(m, score_box(ControlMode::Keyboard), Justify::Centre, 15, "second score box");
        expect_score_shown(m, "0", 316, 323);
      });
      leave(q);
    });
  });
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(moments, 6);
  EXPECT_EQ(instructions_shown.ticks_of(1).size(), 1u) << "the instructions box comes once per run";
}

TEST(MenusAndBoxes, MouseControlTextsInBothBoxes) {
  Quiz q;
  int moments = 0;
  q.keys({kF1, kF1});
  // Events go out in script order: look at the box before the click that closes it.
  q.host.call(
      [&](pc::Machine& m) {
        ++moments;
        EXPECT_EQ(signquiz::state().control_mode, ControlMode::Mouse);
        EXPECT_TRUE(banner_shown(m));
        expect_lines(m, instructions(ControlMode::Mouse), Justify::Left, 15, "mouse instructions");
      },
      5);
  q.host.click();
  answer_by_mouse(q, 20, on_lattice(correct_position), [&] {
    q.at_input([&](pc::Machine& m) {
      ++moments;
      expect_lines(m, score_box(ControlMode::Mouse), Justify::Centre, 15, "mouse score box");
      expect_score_shown(m, "20", 312, 327);
    });
    q.keys({kEscape, kSpace});
  });
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(moments, 2);
}

// The program's state starts from its start values in every run, whatever the
// run before left: the second run shows the banner and the instructions again.
TEST(ProgramState, StartsAfreshInEveryRun) {
  {
    Quiz first;
    start_mouse_test(first, TestKind::MatchDescription);
    answer_by_mouse(first, 20, on_lattice(correct_position), [&] { first.keys({kEscape, kSpace}); });
    ASSERT_EQ(first.run(), 0);
    ASSERT_EQ(signquiz::state().first_test, 0);
    ASSERT_EQ(signquiz::state().score, 20);
  }
  Quiz q;
  int moments = 0;
  q.at_input([&](pc::Machine&) {
    ++moments;
    const signquiz::ProgramState& s = signquiz::state();
    EXPECT_EQ(s.first_test, 1);
    EXPECT_EQ(s.control_mode, ControlMode::Keyboard);
    EXPECT_EQ(s.pointer_reset, 1);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.previous_sign, 0);
    EXPECT_EQ(s.current_sign, 0);
    EXPECT_EQ(s.chosen_answer, 0);
    EXPECT_EQ(s.key_pointer_x, 0);
    EXPECT_EQ(s.mouse_state.pointer_x, 0);
    EXPECT_EQ(s.mouse_state.pointer_y, 0);
  });
  q.keys({kF2});
  q.at_input([&](pc::Machine& m) {
    ++moments;
    EXPECT_TRUE(banner_shown(m));
  });
  q.keys({kF1});
  q.at_input([&](pc::Machine& m) {
    ++moments;
    expect_lines(m, instructions(ControlMode::Keyboard), Justify::Left, 15, "instructions in the second run");
  });
  q.keys({kEscape, kSpace});
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(moments, 3);
}

TEST(ControlMenu, WithoutMouseF1DrawsTheWarningAgainAtTheSamePlace) {
  Quiz q;
  q.m.mouse.present = false;
  Frame menu, after_one, after_two, after_space;
  q.at_input([&](pc::Machine& m) { menu = frame_of(m); });
  q.keys({kF1});
  q.at_input([&](pc::Machine& m) {
    after_one = frame_of(m);
    EXPECT_TRUE(shows_text(m, "WARNING !  Mouse driver not installed", 170, 200, Justify::Left, 15));
  });
  q.keys({kF1});
  q.at_input([&](pc::Machine& m) { after_two = frame_of(m); });
  q.keys({kSpace});
  q.at_input([&](pc::Machine& m) { after_space = frame_of(m); });
  q.keys({kF2});
  q.at_input([&](pc::Machine& m) {
    EXPECT_EQ(signquiz::state().control_mode, ControlMode::Keyboard);
    expect_lines(m, kTestMenu, Justify::Left, 15, "test menu");
    EXPECT_FALSE(shows_text(m, "WARNING !  Mouse driver not installed", 170, 200, Justify::Left, 15))
        << "the test menu's box covers the warning";
  });
  leave(q);
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(signquiz::state().mouse_state.reset_status, 0);
  const auto [x0, x1] = text_span("WARNING !  Mouse driver not installed", 170, Justify::Left);
  const int changed = differing_pixels(menu, after_one, 0, 0, 639, 349);
  EXPECT_GT(changed, 0);
  EXPECT_EQ(changed, differing_pixels(menu, after_one, x0, 200, x1, 207)) << "only the warning's place changes";
  EXPECT_EQ(after_one, after_two) << "the second F1 draws the same warning at the same place";
  EXPECT_EQ(after_two, after_space) << "Space does nothing";
}

// Keys typed while the data loads are dropped before the control menu reads any.
TEST(ControlMenu, KeysTypedDuringStartUpAreDropped) {
  Quiz q;
  q.m.key_event(0x3C, true, kF2);
  q.m.key_event(0x3C, false, 0);
  q.at_input([&](pc::Machine& m) {
    EXPECT_EQ(m.keyboard.count(), 0);
    expect_lines(m, kControlMenu, Justify::Left, 15, "control menu");
  });
  leave(q);
  EXPECT_EQ(q.run(), 0);
}

// A menu does not drop keys before it reads: F1 typed with F2 reaches the test menu.
TEST(Menus, KeyTypedAheadReachesTheNextMenu) {
  Quiz q;
  q.host.key_at(5, kF2);
  q.host.key_at(5, kF1);
  q.at_input([&](pc::Machine& m) {
    EXPECT_EQ(signquiz::state().test_kind, TestKind::MatchSign);
    expect_lines(m, instructions(ControlMode::Keyboard), Justify::Left, 15, "instructions");
  });
  leave(q);
  EXPECT_EQ(q.run(), 0);
}

TEST(ControlMenu, WithMouseF1ChoosesMouseControl) {
  Quiz q;
  q.keys({kF1});
  q.at_input([&](pc::Machine& m) {
    EXPECT_EQ(signquiz::state().control_mode, ControlMode::Mouse);
    expect_lines(m, kTestMenu, Justify::Left, 15, "test menu");
  });
  leave(q);
  EXPECT_EQ(q.run(), 0);
  EXPECT_NE(signquiz::state().mouse_state.reset_status, 0);
}

// Keys a menu does not know are thrown away together with everything typed behind
// them; the space bar is read and ignored. Either way the menu stays as it was.
struct MenuKeysCase {
  const char* name;
  std::vector<std::uint16_t> to_menu;  // keys that reach the menu
  std::vector<std::uint16_t> together;  // keys typed at once at the menu
  std::vector<Line> menu_texts;
};

class MenuKeys : public ::testing::TestWithParam<MenuKeysCase> {};

TEST_P(MenuKeys, LeaveTheMenuAsItWas) {
  const MenuKeysCase& c = GetParam();
  Quiz q;
  for (const std::uint16_t k : c.to_menu) q.host.key(k);
  Frame before, after;
  q.at_input([&](pc::Machine& m) { before = frame_of(m); });
  // At tick 30 all of them arrive in the buffer at once.
  for (const std::uint16_t k : c.together) q.host.key_at(30, k);
  q.at_input([&](pc::Machine& m) {
    after = frame_of(m);
    EXPECT_EQ(m.keyboard.count(), 0) << "nothing left waiting";
    expect_lines(m, c.menu_texts, Justify::Left, 15, c.name);
  });
  leave(q);
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(before, after);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuKeys,
    ::testing::Values(MenuKeysCase{"control_menu_space", {}, {kSpace}, kControlMenu},
                      MenuKeysCase{"control_menu_other_key_then_F2", {}, {kKeyA, kF2}, kControlMenu},
                      MenuKeysCase{"control_menu_enter_then_F1", {}, {kEnter, kF1}, kControlMenu},
                      MenuKeysCase{"test_menu_space", {kF2}, {kSpace}, kTestMenu},
                      MenuKeysCase{"test_menu_other_key_then_F1", {kF2}, {kKeyA, kF1}, kTestMenu},
                      MenuKeysCase{"test_menu_cursor_key_then_F2", {kF2}, {kDown, kF2}, kTestMenu}),
    [](const ::testing::TestParamInfo<MenuKeysCase>& param_info) { return std::string(param_info.param.name); });

// In keyboard control only the space bar closes a box; what was beneath comes back.
TEST(MessageBox, KeyboardBoxTakesOnlyTheSpaceBarAndRestoresTheScreen) {
  Quiz q;
  Frame board;
  q.keys({kF2, kF2});
  // The list board stands alone for the placeholder's 12 ticks before the box.
  q.host.call([&](pc::Machine& m) { board = frame_of(m); }, 6);
  q.keys({kF1, kF2, kKeyA, kEnter});
  q.at_input([&](pc::Machine& m) {
    EXPECT_EQ(box_fill(m), 8) << "still open after F1, F2, A and Enter";
    expect_lines(m, instructions(ControlMode::Keyboard), Justify::Left, 15, "instructions");
    const std::int64_t now = q.host.elapsed_ticks();
    q.host.key(kSpace);
    // During the 4 ticks after the box is taken down.
    q.host.call(
        [&](pc::Machine& mm) {
          EXPECT_EQ(differing_pixels(board, frame_of(mm), 100, 100, 540, 250), 0) << "the screen beneath is back";
        },
        now + 2);
    leave(q);
  });
  EXPECT_EQ(q.run(), 0);
  ASSERT_FALSE(board.empty());
}

// A keyboard box drops what was typed before it opened: Space typed during the
// placeholder's wait does not close it.
TEST(MessageBox, SpaceTypedBeforeTheBoxOpensIsDropped) {
  Quiz q;
  q.keys({kF2, kF2});
  q.host.key_at(8, kSpace);  // the box opens at tick 13
  q.at_input([&](pc::Machine& m) {
    EXPECT_EQ(q.host.elapsed_ticks(), 13);
    EXPECT_EQ(box_fill(m), 8);
    expect_lines(m, instructions(ControlMode::Keyboard), Justify::Left, 15, "instructions");
  });
  q.keys({kSpace});
  q.at_input([&](pc::Machine& m) { EXPECT_EQ(question_number(m), 1); });
  leave(q);
  EXPECT_EQ(q.run(), 0);
}

}  // namespace
