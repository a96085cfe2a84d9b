// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The program's layer over the mouse driver on interrupt 33h: one operation per
// driver function, no checks, no conversions but the button halving.
#pragma once

#include <cstdint>

namespace signquiz {

struct MouseState {
  std::int16_t press_buttons = 0;
  std::int16_t press_count = 0;
  std::int16_t press_x = 0;
  std::int16_t press_y = 0;
  std::int16_t release_buttons = 0;
  std::int16_t release_count = 0;
  std::int16_t release_x = 0;
  std::int16_t release_y = 0;
  std::int16_t speed_x = 0;
  std::int16_t speed_y = 0;
  std::int16_t double_speed_threshold = 0;
  std::int16_t motion_x = 0;
  std::int16_t motion_y = 0;
  std::int16_t reset_status = 0;
  std::int16_t button_count = 0;
  std::int16_t pointer_x = 0;
  std::int16_t pointer_y = 0;
};

void mouse_reset(MouseState& state);  // 0
void mouse_show_pointer();  // 1
void mouse_hide_pointer();  // 2
void mouse_read_position(MouseState& state);  // 3
std::int16_t mouse_read_buttons();  // 3
void mouse_set_position(std::int16_t x, std::int16_t y);  // 4
void mouse_read_press(std::int16_t button, MouseState& state);  // 5
void mouse_read_release(std::int16_t button, MouseState& state);  // 6
void mouse_set_limits(std::int16_t min_x, std::int16_t max_x, std::int16_t min_y, std::int16_t max_y);  // 7, 8
void mouse_set_graphics_pointer(std::uint16_t mask_segment, std::uint16_t mask_offset, std::int16_t hot_x,
                                std::int16_t hot_y);  // 9
void mouse_set_hardware_text_pointer(std::int16_t first_line, std::int16_t last_line);  // 10
void mouse_set_software_text_pointer(std::int16_t screen_mask, std::int16_t cursor_mask);  // 10
void mouse_read_motion(MouseState& state);  // 11
void mouse_set_sensitivity(std::int16_t speed_x, std::int16_t speed_y, std::int16_t threshold);  // 26
void mouse_read_sensitivity(MouseState& state);  // 27
void mouse_set_page(std::int16_t page);  // 29
std::int16_t mouse_read_page();  // 30
void mouse_software_reset();  // 33

}  // namespace signquiz
