// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/mouse.h"

namespace {

using namespace pc;

// Puts the function number in AX and the operands in BX, CX and DX, raises the interrupt and
// returns the registers as the driver left them. Operands not given are 0, so a 0 in the answer
// can also mean a register the driver did not touch.
Registers call(std::uint16_t fn, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  Registers r;
  r.ax = fn;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  int33(r);
  return r;
}

TEST(MouseDriver, ResetAnswersWhetherAMouseIsThere) {
  struct Case {
    bool present;
    int buttons;
    // Without a mouse BX is expected to keep the 0x1234 it went in with: the answer is in AX
    // alone.
    std::uint16_t ax, bx;
  } cases[] = {{true, 2, 0xFFFF, 2}, {true, 3, 0xFFFF, 3}, {false, 2, 0, 0x1234}};
  for (const Case& c : cases) {
    Machine m;
    hosts::headless::HeadlessHost host;
    m.mouse.present = c.present;
    m.mouse.buttons_installed = c.buttons;
    Registers r;
    hosts::headless::run_body(m, host, [&] {
      r.ax = 0;
      // Differs from every button count in the table, so a BX left alone can be told from an
      // answered one.
      r.bx = 0x1234;
      int33(r);
      return 0;
    });
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(r.bx, c.bx);
  }
}

TEST(MouseDriver, PositionButtonsAndMotionCountedSinceTheLastQuery) {
  Machine m;
  hosts::headless::HeadlessHost host;
  host.mouse_to(400, 100, 2).mouse_buttons(1, 3).mouse_to(639, 349, 4).mouse_to(700, 500, 5);
  Registers pos{}, motion1{}, motion2{}, pos2{};
  hosts::headless::run_body(m, host, [&] {
    call(0);
    // Ends only if the queries themselves let the host deliver its scripted events; otherwise the
    // test would hang here.
    while (call(3).bx == 0) {
    }
    pos = call(3);
    // Motion since the reset, which centred the pointer at (320, 175): 80 to the right and 75 up.
    // Asking also zeroes the counts.
    motion1 = call(11);
    motion2 = call(11);  // at rest since the last query
    // Waits until a later move shows as horizontal motion; the loop after it runs the script out,
    // so that the last position read is the final event's.
    while (call(11).cx == 0) {
    }
    while (host.events_left() > 0) call(11);
    pos2 = call(3);
    return 0;
  });
  EXPECT_EQ(pos.cx, 400);
  EXPECT_EQ(pos.dx, 100);
  EXPECT_EQ(pos.bx, 1);
  EXPECT_EQ(static_cast<std::int16_t>(motion1.cx), 400 - 320);
  // The counts are signed values in unsigned registers: 100 - 175 = -75 comes back as 65461
  // without the cast.
  EXPECT_EQ(static_cast<std::int16_t>(motion1.dx), 100 - 175);
  EXPECT_EQ(motion2.cx, 0);
  EXPECT_EQ(motion2.dx, 0);
  // Positions stay on the 640 × 350 screen.
  EXPECT_EQ(pos2.cx, 639);
  EXPECT_EQ(pos2.dx, 349);
}

TEST(MouseDriver, PressAndReleaseCountsPerButton) {
  Machine m;
  hosts::headless::HeadlessHost host;
  Registers press{}, release{}, again{};
  hosts::headless::run_body(m, host, [&] {
    call(0);
    machine().mouse_move_to(10, 20);
    // Bit 1 of the mask is the button that the queries below name by the number 1. Down, up, down
    // makes two presses, one release and a button still held, hence the 2 expected in AX.
    machine().mouse_buttons(2);
    machine().mouse_buttons(0);
    machine().mouse_buttons(2);
    press = call(5, 1);
    release = call(6, 1);
    // The first press query used up the count, so this one finds 0 although the button is still
    // down.
    again = call(5, 1);
    return 0;
  });
  EXPECT_EQ(press.bx, 2);
  EXPECT_EQ(press.cx, 10);
  EXPECT_EQ(press.dx, 20);
  EXPECT_EQ(press.ax, 2);
  EXPECT_EQ(release.bx, 1);
  EXPECT_EQ(again.bx, 0);
}

// A press that jumps (a finger, a pen: the move and the press delivered in one
// go, with no poll between) is seen only once an answer has told the place it
// landed at; a tap's release only once an answer has told the press. A press
// where the pointer already is, or after a move the program could have seen,
// is seen at once. `-1`: that register is not looked at.
TEST(MouseDriver, PressThatJumpsIsSeenAfterItsPlace) {
  struct Call {
    std::uint16_t fn;
    // Wider than the registers, so that -1 cannot be mistaken for an unsigned 0xFFFF and negative
    // motion can be written as it is.
    int ax, bx, cx, dx;
  };
  struct Case {
    const char* name;
    std::function<void(Machine&)> deliver;
    std::vector<Call> calls;
  } cases[] = {
      {"jump_then_press",
       [](Machine& m) {
         m.mouse_move_to(100, 50);
         m.mouse_buttons(1);
       },
       {{3, -1, 0, 100, 50}, {3, -1, 1, 100, 50}}},
      {"the_sign_quiz_order_buttons_motion_position",
       [](Machine& m) {
         m.mouse_move_to(100, 50);
         m.mouse_buttons(1);
       },
       {{3, -1, 0, 100, 50}, {11, -1, -1, 100 - 320, 50 - 175}, {3, -1, 1, 100, 50}}},
      {"told_by_the_motion_query",
       [](Machine& m) {
         m.mouse_move_to(100, 50);
         m.mouse_buttons(1);
       },
       {{11, -1, -1, 100 - 320, 50 - 175}, {3, -1, 1, 100, 50}}},
      {"a_tap_that_jumps_is_seen_once",
       [](Machine& m) {
         m.mouse_move_to(100, 50);
         m.mouse_buttons(1);
         m.mouse_buttons(0);
       },
       {{3, -1, 0, 100, 50}, {3, -1, 1, 100, 50}, {3, -1, 0, 100, 50}}},
      {"press_where_the_pointer_is", [](Machine& m) { m.mouse_buttons(1); }, {{3, -1, 1, 320, 175}}},
      {"press_after_a_poll_since_the_move",
       [](Machine& m) {
         m.mouse_move_to(100, 50);
         m.poll(Machine::Poll::Clock);
         m.mouse_buttons(1);
       },
       {{3, -1, 1, 100, 50}}},
      {"press_information_comes_whole",
       [](Machine& m) {
         m.mouse_move_to(100, 50);
         m.mouse_buttons(1);
       },
       {{5, 1, 1, 100, 50}, {3, -1, 1, 100, 50}}},
  };
  for (const Case& c : cases) {
    Machine m;
    hosts::headless::HeadlessHost host;
    std::vector<Registers> got;
    hosts::headless::run_body(m, host, [&] {
      // The reset centres the pointer, so the motion to (100, 50) is expected as -220 and -125.
      call(0);
      c.deliver(machine());
      for (const Call& k : c.calls) got.push_back(call(k.fn));
      return 0;
    });
    ASSERT_EQ(got.size(), c.calls.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Call& k = c.calls[i];
      // Only CX and DX are sign-extended, because they can carry motion; AX and BX are compared
      // unsigned.
      const int regs[] = {got[i].ax, got[i].bx, static_cast<std::int16_t>(got[i].cx),
                          static_cast<std::int16_t>(got[i].dx)};
      const int want[] = {k.ax, k.bx, k.cx, k.dx};
      for (int r = 0; r < 4; ++r) {
        if (want[r] == -1) continue;
        EXPECT_EQ(regs[r], want[r]) << c.name << ", call " << i << ", register "
                                    << "abcd"[r] << "x";
      }
    }
  }
}

}  // namespace
