// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Picking an answer: the keyboard pointer's lattice with its wrap-around, and the
// mouse pointer with its colour test, clamps and button rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"
#include "signquiz/mouse.h"
#include "tests/signquiz/harness.h"

namespace {

using namespace sqt;
using signquiz::TestKind;

const char* kind_name(TestKind k) { return k == TestKind::MatchSign ? "grid" : "list"; }

// ---- Keyboard -----------------------------------------------------------------

struct LatticeCase {
  const char* name;
  TestKind kind;
  std::vector<std::uint16_t> keys;  // pressed before Enter
  Point expected;
  int answer;
};

class KeyboardLattice : public ::testing::TestWithParam<LatticeCase> {};

TEST_P(KeyboardLattice, KeysMoveThePointerAndEnterTakesItsPosition) {
  const LatticeCase& c = GetParam();
  Quiz q;
  start_keyboard_test(q, c.kind);
  Frame start, before_enter;
  Point at_enter{}, second_question{};
  int chosen = -1;
  q.at_input([&](pc::Machine& m) {
    start = frame_of(m);
    EXPECT_EQ(signquiz::state().key_pointer_x, c.kind == TestKind::MatchSign ? 32 : 8) << "drawn before any key";
    EXPECT_EQ(signquiz::state().key_pointer_y, c.kind == TestKind::MatchSign ? 22 : 5);
  });
  for (const std::uint16_t k : c.keys) q.host.key(k);
  q.at_input([&](pc::Machine& m) {
    before_enter = frame_of(m);
    at_enter = {signquiz::state().key_pointer_x, signquiz::state().key_pointer_y};
  });
  q.keys({kEnter});
  q.at_input([&](pc::Machine&) {
    chosen = signquiz::state().chosen_answer;
    second_question = {signquiz::state().key_pointer_x, signquiz::state().key_pointer_y};
  });
  leave(q);
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(at_enter, c.expected);
  EXPECT_EQ(chosen, c.answer);
  EXPECT_EQ(second_question, c.expected) << "the next question starts where the answer was taken";
  // With the pointer taken off both pictures, the boards are the same.
  const Point first = lattice_point(c.kind, 0);
  xor_pointer(start, first.x, first.y);
  xor_pointer(before_enter, c.expected.x, c.expected.y);
  EXPECT_EQ(differing_pixels(start, before_enter, 0, 0, 639, 349), 0) << "the pointer is drawn at the position, once";
}

std::vector<std::uint16_t> times(int n, std::uint16_t k) {
  return std::vector<std::uint16_t>(static_cast<std::size_t>(n), k);
}

INSTANTIATE_TEST_SUITE_P(
    Selection, KeyboardLattice,
    ::testing::Values(
        LatticeCase{"grid_enter_at_once", TestKind::MatchSign, {}, {32, 22}, 0},
        LatticeCase{"grid_left_at_column_0_wraps", TestKind::MatchSign, {kLeft}, {599, 22}, 9},
        LatticeCase{"grid_right_to_column_9", TestKind::MatchSign, times(9, kRight), {599, 22}, 9},
        LatticeCase{"grid_right_at_column_9_wraps", TestKind::MatchSign, times(10, kRight), {32, 22}, 0},
        LatticeCase{"grid_up_at_row_0_wraps", TestKind::MatchSign, {kUp}, {32, 286}, 60},
        LatticeCase{"grid_down_to_row_6", TestKind::MatchSign, times(6, kDown), {32, 286}, 60},
        LatticeCase{"grid_down_at_row_6_wraps", TestKind::MatchSign, times(7, kDown), {32, 22}, 0},
        LatticeCase{"grid_bottom_right", TestKind::MatchSign, {kLeft, kUp}, {599, 286}, 69},
        LatticeCase{"grid_one_step_each_way",
                    TestKind::MatchSign,
                    {kRight, kDown, kRight, kDown, kLeft, kUp, kDown},
                    {95, 110},
                    21},
        LatticeCase{"grid_menu_keys_move_nothing", TestKind::MatchSign, {kF1, kF2, kSpace, kKeyA}, {32, 22}, 0},
        LatticeCase{"list_enter_at_once", TestKind::MatchDescription, {}, {8, 5}, 0},
        LatticeCase{"list_right_from_left_column", TestKind::MatchDescription, {kRight}, {200, 5}, 1},
        LatticeCase{"list_left_from_left_column", TestKind::MatchDescription, {kLeft}, {200, 5}, 1},
        LatticeCase{"list_right_from_right_column", TestKind::MatchDescription, {kRight, kRight}, {8, 5}, 0},
        LatticeCase{"list_left_from_right_column", TestKind::MatchDescription, {kLeft, kLeft}, {8, 5}, 0},
        LatticeCase{"list_up_at_row_0_wraps", TestKind::MatchDescription, {kUp}, {8, 277}, 68},
        LatticeCase{"list_down_to_row_34", TestKind::MatchDescription, times(34, kDown), {8, 277}, 68},
        LatticeCase{"list_down_at_row_34_wraps", TestKind::MatchDescription, times(35, kDown), {8, 5}, 0},
        LatticeCase{"list_bottom_right", TestKind::MatchDescription, {kLeft, kUp}, {200, 277}, 69},
        LatticeCase{"list_menu_keys_move_nothing", TestKind::MatchDescription, {kF1, kF2, kSpace}, {8, 5}, 0}),
    [](const ::testing::TestParamInfo<LatticeCase>& i) { return std::string(i.param.name); });

// Keys typed while an answer is judged are gone when the next selection starts.
TEST(KeyboardSelection, KeysTypedDuringJudgingAreLost) {
  Quiz q;
  start_keyboard_test(q, TestKind::MatchSign);
  Point second{};
  q.at_input([&](pc::Machine&) {
    const std::int64_t now = q.host.elapsed_ticks();
    q.host.key(kEnter);
    // Judging takes at least 12 ticks; these arrive in the middle of it.
    q.host.key_at(now + 3, kRight);
    q.host.key_at(now + 4, kDown);
    q.at_input([&](pc::Machine& m) {
      EXPECT_EQ(m.keyboard.count(), 0);
      second = {signquiz::state().key_pointer_x, signquiz::state().key_pointer_y};
    });
    q.keys({kEnter});
    q.at_input([&](pc::Machine&) { EXPECT_EQ(signquiz::state().chosen_answer, 0); });
    leave(q);
  });
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(second, (Point{32, 22}));
}

// ---- Mouse ----------------------------------------------------------------------

// The pixels of the fixture: pictures are white with a black square, frames grey
// inside a coloured ring, the board light grey.
struct PressCase {
  const char* name;
  TestKind kind;
  Point at;
  bool accepted;
  int answer;  // when accepted
};

class MousePress : public ::testing::TestWithParam<PressCase> {};

TEST_P(MousePress, IsTakenOnlyOverAnAnswersColours) {
  const PressCase& c = GetParam();
  Quiz q;
  start_mouse_test(q, c.kind);
  int question_after = -1, chosen = -1, colour_under = -1;
  q.at_input([&](pc::Machine&) {
    q.host.mouse_to(c.at.x, c.at.y);
    q.at_input([&](pc::Machine& m) {
      // The pointer's corner pixel is 0: what shows there is the board's own.
      colour_under = pixel(m, c.at.x, c.at.y);
    });
    q.host.click();
    q.at_input([&](pc::Machine& m) {
      question_after = question_number(m);
      chosen = signquiz::state().chosen_answer;
    });
    leave(q);
  });
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(question_after, c.accepted ? 2 : 1) << kind_name(c.kind) << " colour " << colour_under;
  if (c.accepted) {
    EXPECT_EQ(chosen, c.answer);
  }
}

// Cell c, row r of the grid: picture corner (15 + 63c, 8 + 44r), triangle frame
// corner (6 + 63c, 1 + 44r), circle frame corner (7 + 63c, 2 + 44r).
INSTANTIATE_TEST_SUITE_P(
    Selection, MousePress,
    ::testing::Values(
        PressCase{"grid_board_grey", TestKind::MatchSign, {2, 150}, false, 0},
        PressCase{"grid_grey_between_unframed_pictures", TestKind::MatchSign, {70, 280}, false, 0},
        PressCase{"grid_grey_inside_a_triangle_frame", TestKind::MatchSign, {10 + 63, 20}, false, 0},
        PressCase{"grid_triangle_ring", TestKind::MatchSign, {7 + 63 * 2, 20}, true, 2},
        PressCase{"grid_circle_ring", TestKind::MatchSign, {8 + 63 * 7, 150}, true, 37},
        PressCase{"grid_picture_white", TestKind::MatchSign, {32 + 63 * 4, 22 + 44}, true, 14},
        PressCase{"grid_picture_black",
                  TestKind::MatchSign,
                  {15 + 63 * 5 + kBlackX0 + 3, 8 + 44 * 2 + kBlackY0 + 3},
                  true,
                  25},
        PressCase{"grid_unframed_picture_black", TestKind::MatchSign, {15 + kBlackX0, 272 + kBlackY0}, true, 60},
        PressCase{"list_board_grey", TestKind::MatchDescription, {2, 100}, false, 0},
        PressCase{"list_grey_between_columns", TestKind::MatchDescription, {190, 100}, false, 0},
        PressCase{"list_box_outline_left", TestKind::MatchDescription, {3, 6}, false, 0},
        PressCase{"list_box_outline_bottom", TestKind::MatchDescription, {8, 9}, false, 0},
        PressCase{"list_box_inside", TestKind::MatchDescription, {8, 5}, true, 0},
        PressCase{"list_right_box_inside", TestKind::MatchDescription, {200, 13}, true, 3},
        PressCase{"list_last_box_inside", TestKind::MatchDescription, {205, 280}, true, 69}),
    [](const ::testing::TestParamInfo<PressCase>& i) { return std::string(i.param.name); });

// A black pixel of a description's text: found where the kernel draws the text of
// slot 0 ("Ahead only" at (20, 4)).
TEST(MouseSelection, PressOnTheBlackOfListTextIsRefused) {
  Quiz q;
  start_mouse_test(q, TestKind::MatchDescription);
  int question_after = -1;
  Point text_pixel{};
  q.at_input([&](pc::Machine& m) {
    ASSERT_TRUE(shows_text(m, "Ahead only", 20, 4, Justify::Left, 0));
    for (int y = 4; y <= 11 && text_pixel.x == 0; ++y)
      for (int x = 20; x < 100; ++x)
        if (pixel(m, x, y) == 0) {
          text_pixel = {x, y};
          break;
        }
    q.host.mouse_to(text_pixel.x, text_pixel.y);
    q.host.click();
    q.at_input([&](pc::Machine& mm) { question_after = question_number(mm); });
    leave(q);
  });
  ASSERT_EQ(q.run(), 0);
  EXPECT_NE(text_pixel.x, 0);
  EXPECT_EQ(question_after, 1);
}

struct ClampCase {
  Point mouse;
  Point pointer;
};

class MouseClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(MouseClamp, PointerStopsAtX620AndY284) {
  const ClampCase& c = GetParam();
  Quiz q;
  start_mouse_test(q, TestKind::MatchSign);
  Frame start, moved;
  Point stored{};
  q.at_input([&](pc::Machine& m) {
    start = frame_of(m);
    q.host.mouse_to(c.mouse.x, c.mouse.y);
    q.at_input([&](pc::Machine& mm) {
      moved = frame_of(mm);
      stored = {signquiz::state().mouse_state.pointer_x, signquiz::state().mouse_state.pointer_y};
    });
    leave(q);
  });
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(stored, c.pointer);
  // The first selection draws the pointer where the mouse is, (320, 175) at start.
  xor_pointer(start, 320, 175);
  xor_pointer(moved, c.pointer.x, c.pointer.y);
  EXPECT_EQ(differing_pixels(start, moved, 0, 0, 639, 349), 0);
}

INSTANTIATE_TEST_SUITE_P(Selection, MouseClamp,
                         ::testing::Values(ClampCase{{639, 349}, {620, 284}}, ClampCase{{621, 285}, {620, 284}},
                                           ClampCase{{620, 284}, {620, 284}}, ClampCase{{630, 10}, {620, 10}},
                                           ClampCase{{10, 349}, {10, 284}}, ClampCase{{0, 0}, {0, 0}}));

// A pointer whose corner pixel is not 0 makes every colour pass; then only the
// mapping of positions to board places decides, and a place outside 0..69 is
// never taken.
struct MappingCase {
  const char* name;
  TestKind kind;
  Point at;
  int answer;  // -1: refused
};

class MouseMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MouseMapping, PositionsBecomeBoardPlaces) {
  const MappingCase& c = GetParam();
  Quiz q(fixture_sign_data(1));
  start_mouse_test(q, c.kind);
  int question_after = -1, chosen = -1;
  q.at_input([&](pc::Machine&) {
    q.host.mouse_to(c.at.x, c.at.y);
    q.host.click();
    q.at_input([&](pc::Machine& m) {
      question_after = question_number(m);
      chosen = signquiz::state().chosen_answer;
    });
    leave(q);
  });
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(question_after, c.answer < 0 ? 1 : 2);
  if (c.answer >= 0) {
    EXPECT_EQ(chosen, c.answer);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Selection, MouseMapping,
    ::testing::Values(MappingCase{"grid_left_edge_is_column_0", TestKind::MatchSign, {2, 2}, 0},
                      MappingCase{"grid_top_left_corner", TestKind::MatchSign, {0, 0}, 0},
                      MappingCase{"grid_cell_0_last_pixel", TestKind::MatchSign, {68, 44}, 0},
                      MappingCase{"grid_cell_11_first_pixel", TestKind::MatchSign, {69, 45}, 11},
                      MappingCase{"grid_clamped_corner_is_69", TestKind::MatchSign, {639, 349}, 69},
                      MappingCase{"list_top_left_corner", TestKind::MatchDescription, {0, 0}, 0},
                      MappingCase{"list_slot_3", TestKind::MatchDescription, {196, 12}, 3},
                      MappingCase{"list_slot_69", TestKind::MatchDescription, {391, 283}, 69},
                      MappingCase{"list_row_35_is_refused", TestKind::MatchDescription, {300, 284}, -1},
                      MappingCase{"list_column_3_is_refused", TestKind::MatchDescription, {600, 280}, -1}),
    [](const ::testing::TestParamInfo<MappingCase>& i) { return std::string(i.param.name); });

// A finger, a pen or a touch screen lands where it likes: the move and the press
// come in one go. Each press is judged where it lands, on both boards, though the
// program looks at the buttons before it looks for a move.
TEST(MouseSelection, PressesThatJumpAreJudgedWhereTheyLand) {
  for (const TestKind kind : {TestKind::MatchSign, TestKind::MatchDescription}) {
    Quiz q;
    start_mouse_test(q, kind);
    std::vector<int> asked, chosen;
    answer_by_taps(
        q, 20,
        [&](const signquiz::ProgramState& s) {
          if (!asked.empty()) chosen.push_back(s.chosen_answer);
          asked.push_back(correct_position(s));
          return lattice_point(kind, asked.back());
        },
        [&] {
          q.at_input([&](pc::Machine&) { chosen.push_back(signquiz::state().chosen_answer); });
          q.keys({kEscape, kSpace});
        });
    ASSERT_EQ(q.run(), 0);
    EXPECT_EQ(chosen, asked) << kind_name(kind);
    EXPECT_EQ(signquiz::state().score, 20) << kind_name(kind);
  }
}

// A held button over a refused place freezes the pointer; moving with the button
// down takes nothing; after the release the pointer follows again.
TEST(MouseSelection, HeldButtonFreezesThePointerAndMovingWithItTakesNothing) {
  Quiz q;
  start_mouse_test(q, TestKind::MatchSign);
  const Point grey{2, 150};
  const Point black{15 + kBlackX0 + 2, 8 + kBlackY0 + 2};  // cell 0's black square
  Frame on_grey, held_and_moved, released;
  int question_held = -1, question_released = -1, question_clicked = -1;
  q.at_input([&](pc::Machine&) {
    q.host.mouse_to(grey.x, grey.y);
    q.at_input([&](pc::Machine& m) { on_grey = frame_of(m); });
    q.host.mouse_buttons(1);
    q.host.mouse_to(black.x, black.y);
    q.at_input([&](pc::Machine& m) {
      held_and_moved = frame_of(m);
      question_held = question_number(m);
      EXPECT_EQ(signquiz::state().mouse_state.pointer_x, grey.x);
    });
    q.host.mouse_buttons(0);
    q.at_input([&](pc::Machine& m) {
      released = frame_of(m);
      question_released = question_number(m);
      EXPECT_EQ(signquiz::state().mouse_state.pointer_x, black.x);
    });
    q.host.click();
    q.at_input([&](pc::Machine& m) {
      question_clicked = question_number(m);
      EXPECT_EQ(signquiz::state().chosen_answer, 0);
    });
    leave(q);
  });
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(on_grey, held_and_moved) << "the pointer does not follow while the button is down";
  EXPECT_EQ(question_held, 1);
  EXPECT_EQ(question_released, 1) << "the press over grey is not taken later";
  xor_pointer(on_grey, grey.x, grey.y);
  xor_pointer(released, black.x, black.y);
  EXPECT_EQ(differing_pixels(on_grey, released, 0, 0, 639, 349), 0) << "after the release the pointer moves";
  EXPECT_EQ(question_clicked, 2);
}

// A button already down when a selection begins is taken at once, at the place
// stored from before, without reading the mouse.
TEST(MouseSelection, ButtonHeldAsTheNextSelectionStartsAnswersAtTheStoredPlace) {
  Quiz q;
  start_mouse_test(q, TestKind::MatchSign);
  const Point first = lattice_point(TestKind::MatchSign, 23);
  int chosen_second = -1, question_third = -1;
  q.at_input([&](pc::Machine&) {
    const std::int64_t now = q.host.elapsed_ticks();
    q.host.mouse_to(first.x, first.y);
    q.host.click();
    // While the first answer is judged: the mouse moves elsewhere, then a button
    // goes down and stays down until the second selection has begun.
    q.host.mouse_to(500, 250, now + 2);
    q.host.mouse_buttons(1, now + 3);
    q.host.mouse_buttons(0, now + 100);
    q.at_input([&](pc::Machine& m) {
      chosen_second = signquiz::state().chosen_answer;
      question_third = question_number(m);
    });
    leave(q);
  });
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(question_third, 3);
  EXPECT_EQ(chosen_second, 23) << "not cell 57, where the mouse had gone";
}

// In the first selection of a test a held button answers at once, the pointer is
// not drawn, and the next selection draws it where the mouse is.
TEST(MouseSelection, ButtonHeldAsTheFirstSelectionStartsLeavesThePointerUndrawn) {
  Quiz q;
  q.keys({kF1, kF1});
  Frame board, while_judged;
  // The instructions box opens at tick 0 and takes a press from tick 18; after its
  // release come 4 ticks, in which a button goes down again.
  q.host.mouse_buttons(1, 18);
  q.host.mouse_buttons(0, 19);
  q.host.call([&](pc::Machine& m) { board = frame_of(m); }, 21);
  q.host.mouse_buttons(1, 22);
  q.host.mouse_buttons(0, 25);
  q.host.call(
      [&](pc::Machine& m) {
        while_judged = frame_of(m);
        EXPECT_EQ(signquiz::state().chosen_answer, 0) << "the place stored at start, (0, 0)";
        EXPECT_EQ(signquiz::state().pointer_reset, 1);
        EXPECT_EQ(question_number(m), 1);
      },
      27);
  q.at_input([&](pc::Machine& m) {
    EXPECT_EQ(question_number(m), 2);
    Frame now = frame_of(m);
    xor_pointer(now, 320, 175);
    EXPECT_EQ(differing_pixels(board, now, 0, 0, 639, 309), 0) << "the second selection draws the pointer at the mouse";
  });
  leave(q);
  ASSERT_EQ(q.run(), 0);
  ASSERT_FALSE(board.empty());
  ASSERT_FALSE(while_judged.empty());
  EXPECT_EQ(differing_pixels(board, while_judged, 0, 0, 639, 309), 0) << "no pointer on the board";
}

// Escape is looked for only while no button is held; other keys are thrown away.
TEST(MouseSelection, EscapeWaitsForTheButtonsAndOtherKeysAreLost) {
  Quiz q;
  start_mouse_test(q, TestKind::MatchSign);
  q.at_input([&](pc::Machine&) {
    q.host.key_at(q.host.elapsed_ticks() + 1, kKeyA);
    q.host.key_at(q.host.elapsed_ticks() + 1, kF2);
    q.at_input([&](pc::Machine& m) { EXPECT_EQ(m.keyboard.count(), 0) << "A and F2 are thrown away"; });
    q.host.mouse_to(2, 150);
    q.host.mouse_buttons(1);
    q.host.key(kEscape);
    q.at_input([&](pc::Machine& m) {
      EXPECT_EQ(m.mode, pc::VideoMode::Ega640x350) << "still selecting";
      EXPECT_EQ(m.keyboard.count(), 1);
    });
    q.host.mouse_buttons(0);
    q.keys({kSpace});
  });
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(q.m.mode, pc::VideoMode::Text80x25);
  // Quitting resets the mouse driver: the pointer is back in the middle.
  EXPECT_EQ(q.m.mouse.x, 320);
  EXPECT_EQ(q.m.mouse.y, 175);
}

// The mouse layer over the driver: each operation fills only its own fields.
TEST(MouseLayer, EachOperationFillsItsOwnFields) {
  pc::Machine m;
  hosts::headless::HeadlessHost host;
  signquiz::MouseState s{};
  hosts::headless::run_body(m, host, [&] {
    signquiz::mouse_reset(s);
    EXPECT_NE(s.reset_status, 0);
    EXPECT_EQ(s.button_count, 2);
    pc::machine().mouse_move_to(100, 80);
    pc::machine().mouse_buttons(2);
    signquiz::mouse_read_position(s);
    EXPECT_EQ(s.pointer_x, 100);
    EXPECT_EQ(s.pointer_y, 80);
    EXPECT_EQ(signquiz::mouse_read_buttons(), 2);
    signquiz::mouse_read_motion(s);
    EXPECT_EQ(s.motion_x, 100 - 320);
    EXPECT_EQ(s.motion_y, 80 - 175);
    signquiz::mouse_read_motion(s);
    EXPECT_EQ(s.motion_x, 0) << "the query starts a new count";
    EXPECT_EQ(s.motion_y, 0);
    EXPECT_EQ(s.press_count, 0) << "untouched by the other operations";
    signquiz::mouse_read_press(2, s);
    EXPECT_EQ(s.press_count, 1) << "mask 2 is the driver's button 1";
    EXPECT_EQ(s.press_x, 100);
    return 0;
  });
  // The operations the quiz never calls reach their driver functions too. Each
  // driver call is a poll; with nothing else scripted the host would take a run
  // of them for a wait for input, so an event is kept pending.
  signquiz::MouseState u{};
  std::int16_t page = -1;
  host.call([](pc::Machine&) {}, 1000);
  hosts::headless::run_body(m, host, [&] {
    signquiz::mouse_reset(u);
    signquiz::mouse_set_position(100, 50);
    signquiz::mouse_read_position(u);
    EXPECT_EQ(u.pointer_x, 100);
    EXPECT_EQ(u.pointer_y, 50);
    signquiz::mouse_set_limits(10, 200, 20, 100);
    signquiz::mouse_set_position(500, 5);
    signquiz::mouse_read_position(u);
    EXPECT_EQ(u.pointer_x, 200);
    EXPECT_EQ(u.pointer_y, 20);
    signquiz::mouse_set_sensitivity(30, 40, 60);
    signquiz::mouse_read_sensitivity(u);
    EXPECT_EQ(u.speed_x, 30);
    EXPECT_EQ(u.speed_y, 40);
    EXPECT_EQ(u.double_speed_threshold, 60);
    signquiz::mouse_set_page(2);
    page = signquiz::mouse_read_page();
    pc::machine().mouse_buttons(4);
    pc::machine().mouse_buttons(0);
    signquiz::mouse_read_release(4, u);
    EXPECT_EQ(u.release_count, 1) << "mask 4 is the driver's button 2";
    EXPECT_EQ(u.release_x, 200);
    signquiz::mouse_show_pointer();
    signquiz::mouse_hide_pointer();
    // The pointer shapes are the driver's own, never drawn: they change nothing
    // the program reads. The software reset puts the limits back.
    signquiz::mouse_set_graphics_pointer(0x1234, 0x10, 3, 4);
    signquiz::mouse_set_hardware_text_pointer(6, 7);
    signquiz::mouse_set_software_text_pointer(0x77FF, 0x7700);
    signquiz::mouse_read_position(u);
    EXPECT_EQ(u.pointer_x, 200);
    EXPECT_EQ(u.pointer_y, 20);
    signquiz::mouse_software_reset();
    signquiz::mouse_set_position(500, 5);
    signquiz::mouse_read_position(u);
    EXPECT_EQ(u.pointer_x, 500) << "the reset lifted the limits";
    EXPECT_EQ(u.pointer_y, 5);
    return 0;
  });
  EXPECT_EQ(page, 2);
  pc::Machine no_mouse;
  no_mouse.mouse.present = false;
  signquiz::MouseState t{};
  hosts::headless::run_body(no_mouse, host, [&] {
    signquiz::mouse_reset(t);
    return 0;
  });
  EXPECT_EQ(t.reset_status, 0);
}

}  // namespace
