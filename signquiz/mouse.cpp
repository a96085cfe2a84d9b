// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/mouse.h"

#include "pc/mouse.h"

namespace signquiz {

namespace {

pc::Registers call(std::uint16_t function, std::int16_t bx = 0, std::int16_t cx = 0, std::int16_t dx = 0) {
  pc::Registers r;
  r.ax = function;
  r.bx = static_cast<std::uint16_t>(bx);
  r.cx = static_cast<std::uint16_t>(cx);
  r.dx = static_cast<std::uint16_t>(dx);
  pc::int33(r);
  return r;
}

std::int16_t s16(std::uint16_t v) { return static_cast<std::int16_t>(v); }

}  // namespace

void mouse_reset(MouseState& state) {
  const pc::Registers r = call(0);
  state.reset_status = s16(r.ax);
  state.button_count = s16(r.bx);
}

void mouse_show_pointer() { call(1); }
void mouse_hide_pointer() { call(2); }

void mouse_read_position(MouseState& state) {
  const pc::Registers r = call(3);
  state.pointer_x = s16(r.cx);
  state.pointer_y = s16(r.dx);
}

std::int16_t mouse_read_buttons() { return s16(call(3).bx); }

void mouse_set_position(std::int16_t x, std::int16_t y) { call(4, 0, x, y); }

// The masks 1, 2 and 4 become the driver's button numbers 0, 1 and 2.
void mouse_read_press(std::int16_t button, MouseState& state) {
  const pc::Registers r = call(5, static_cast<std::int16_t>(button >> 1));
  state.press_buttons = s16(r.ax);
  state.press_count = s16(r.bx);
  state.press_x = s16(r.cx);
  state.press_y = s16(r.dx);
}

void mouse_read_release(std::int16_t button, MouseState& state) {
  const pc::Registers r = call(6, static_cast<std::int16_t>(button >> 1));
  state.release_buttons = s16(r.ax);
  state.release_count = s16(r.bx);
  state.release_x = s16(r.cx);
  state.release_y = s16(r.dx);
}

void mouse_set_limits(std::int16_t min_x, std::int16_t max_x, std::int16_t min_y, std::int16_t max_y) {
  call(7, 0, min_x, max_x);
  call(8, 0, min_y, max_y);
}

void mouse_set_graphics_pointer(std::uint16_t mask_segment, std::uint16_t mask_offset, std::int16_t hot_x,
                                std::int16_t hot_y) {
  pc::Registers r;
  r.ax = 9;
  r.es = mask_segment;
  r.dx = mask_offset;
  r.bx = static_cast<std::uint16_t>(hot_x);
  r.cx = static_cast<std::uint16_t>(hot_y);
  pc::int33(r);
}

void mouse_set_hardware_text_pointer(std::int16_t first_line, std::int16_t last_line) {
  call(10, 1, first_line, last_line);
}

void mouse_set_software_text_pointer(std::int16_t screen_mask, std::int16_t cursor_mask) {
  call(10, 0, screen_mask, cursor_mask);
}

void mouse_read_motion(MouseState& state) {
  const pc::Registers r = call(11);
  state.motion_x = s16(r.cx);
  state.motion_y = s16(r.dx);
}

void mouse_set_sensitivity(std::int16_t speed_x, std::int16_t speed_y, std::int16_t threshold) {
  call(26, speed_x, speed_y, threshold);
}

void mouse_read_sensitivity(MouseState& state) {
  const pc::Registers r = call(27);
  state.speed_x = s16(r.bx);
  state.speed_y = s16(r.cx);
  state.double_speed_threshold = s16(r.dx);
}

void mouse_set_page(std::int16_t page) { call(29, page); }
std::int16_t mouse_read_page() { return s16(call(30).bx); }
void mouse_software_reset() { call(33); }

}  // namespace signquiz
