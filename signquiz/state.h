// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Everything the sign quiz keeps for the whole run, in one place. The entry
// resets it, so a run always starts from these values.
#pragma once

#include <cstdint>

#include "pc/graphics.h"
#include "signquiz/mouse.h"

namespace signquiz {

// Held as a 16-bit flag: nonzero Mouse, zero Keyboard.
enum class ControlMode : std::int16_t { Keyboard = 0, Mouse = 1 };
enum class TestKind : std::int16_t { MatchSign, MatchDescription };

struct ProgramState {
  std::int16_t first_test = 1;
  ControlMode control_mode = ControlMode::Keyboard;
  TestKind test_kind = TestKind::MatchSign;
  std::int16_t pointer_reset = 1;
  std::int16_t score = 0;
  std::int16_t previous_sign = 0;
  std::int16_t current_sign = 0;
  std::int16_t chosen_answer = 0;
  MouseState mouse_state{};
  std::int16_t key_pointer_x = 0, key_pointer_y = 0;
  std::int16_t key_pointer_prev_x = 0, key_pointer_prev_y = 0;
  std::int16_t mouse_pointer_prev_x = 0, mouse_pointer_prev_y = 0;
  pc::Palette saved_palette{0, {}};

  // The image store and its slots.
  std::uint8_t* image_store = nullptr;
  std::uint8_t* triangle_frame_image = nullptr;
  std::uint8_t* circle_frame_image = nullptr;
  std::uint8_t* cell_highlight_image = nullptr;
  std::uint8_t* pointer_image = nullptr;
  std::uint8_t* box_save_area = nullptr;
  std::uint8_t* sign_image_cursor = nullptr;
};

ProgramState& state();
void reset_state();

}  // namespace signquiz
