// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/mouse.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {

namespace {

std::uint16_t word(int v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
int signed_word(std::uint16_t v) { return static_cast<std::int16_t>(v); }

void reset(MouseDevice& d) {
  d.min_x = 0;
  d.max_x = kScreenWidthPx - 1;
  d.min_y = 0;
  d.max_y = kScreenHeightPx - 1;
  d.x = kScreenWidthPx / 2;
  d.y = kScreenHeightPx / 2;
  d.motion_x = d.motion_y = 0;
  d.press_count.fill(0);
  d.release_count.fill(0);
  d.speed_x = d.speed_y = d.double_speed = 50;
  d.page = 0;
  // It starts again from the middle with the buttons as they are now: what it
  // held back is not given out any more.
  if (d.held_count > 0) d.buttons = d.held[static_cast<std::size_t>(d.held_count - 1)].buttons;
  d.held_count = 0;
  d.place_untold = d.buttons_untold = false;
}

int button_index(std::uint16_t bx) { return std::clamp(signed_word(bx), 0, 2); }

}  // namespace

void int33(Registers& r) {
  Machine& m = machine();
  MouseDevice& d = m.mouse;
  const std::uint16_t fn = r.ax;
  if (!d.present) {
    // No driver answers: the vector points at an IRET and the registers come
    // back as they went in, but for the reset, which a caller reads as "none".
    if (fn == 0) r.ax = 0;
    return;
  }
  // Every answer reflects what the host has delivered so far, as far as the
  // answers before it let the driver give it out (MouseDevice::held).
  m.poll(Machine::Poll::Input);
  m.mouse_catch_up();
  switch (fn) {
    case 0:  // reset and status
      reset(d);
      r.ax = 0xFFFF;
      r.bx = word(d.buttons_installed);
      break;
    case 1:  // show pointer: this driver never draws one
    case 2:  // hide pointer
      break;
    case 3:  // position and buttons
      r.bx = word(d.buttons);
      r.cx = word(d.x);
      r.dx = word(d.y);
      d.place_untold = d.buttons_untold = false;
      break;
    case 4:  // set position
      d.x = std::clamp(signed_word(r.cx), d.min_x, d.max_x);
      d.y = std::clamp(signed_word(r.dx), d.min_y, d.max_y);
      d.place_untold = false;
      break;
    case 5: {  // press information
      // The place of each comes with it: nothing needs holding back.
      m.mouse_give_out_all();
      const auto i = static_cast<std::size_t>(button_index(r.bx));
      r.ax = word(d.buttons);
      r.bx = word(d.press_count[i]);
      r.cx = word(d.press_x[i]);
      r.dx = word(d.press_y[i]);
      d.press_count[i] = 0;
      break;
    }
    case 6: {  // release information
      // The place of each comes with it: nothing needs holding back.
      m.mouse_give_out_all();
      const auto i = static_cast<std::size_t>(button_index(r.bx));
      r.ax = word(d.buttons);
      r.bx = word(d.release_count[i]);
      r.cx = word(d.release_x[i]);
      r.dx = word(d.release_y[i]);
      d.release_count[i] = 0;
      break;
    }
    case 7:  // horizontal limits
      d.min_x = std::min(signed_word(r.cx), signed_word(r.dx));
      d.max_x = std::max(signed_word(r.cx), signed_word(r.dx));
      d.x = std::clamp(d.x, d.min_x, d.max_x);
      break;
    case 8:  // vertical limits
      d.min_y = std::min(signed_word(r.cx), signed_word(r.dx));
      d.max_y = std::max(signed_word(r.cx), signed_word(r.dx));
      d.y = std::clamp(d.y, d.min_y, d.max_y);
      break;
    case 9:  // graphics pointer shape: never drawn here
    case 10:  // text pointer
      break;
    case 11:  // motion counters since the last query
      r.cx = word(d.motion_x);
      r.dx = word(d.motion_y);
      d.motion_x = d.motion_y = 0;
      d.place_untold = false;
      break;
    case 26:
      d.speed_x = signed_word(r.bx);
      d.speed_y = signed_word(r.cx);
      d.double_speed = signed_word(r.dx);
      break;
    case 27:
      r.bx = word(d.speed_x);
      r.cx = word(d.speed_y);
      r.dx = word(d.double_speed);
      break;
    case 29: d.page = signed_word(r.bx); break;
    case 30: r.bx = word(d.page); break;
    case 33:  // software reset
      reset(d);
      r.ax = 0xFFFF;
      r.bx = word(d.buttons_installed);
      break;
    default: break;
  }
  // What this answer told lets more through, ready for the next.
  m.mouse_catch_up();
}

}  // namespace pc
