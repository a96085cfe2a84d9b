// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/pointer/mouse_select.h"

#include "pc/bios_keyboard.h"
#include "pc/graphics.h"
#include "signquiz/mouse.h"
#include "signquiz/pointer/keyboard_select.h"
#include "signquiz/quit.h"
#include "signquiz/signs/catalogue.h"
#include "signquiz/signs/image_store.h"
#include "signquiz/state.h"
#include "signquiz/timing.h"

namespace signquiz {

namespace {

// No colour has this value: until the pointer is first drawn in a call, any
// press passes the colour test.
constexpr std::int16_t kNoColour = 1000;

}  // namespace

void poll_escape() {
  if (!pc::bios_key_ready()) return;
  const std::uint16_t key = pc::bios_read_key();
  if (static_cast<std::int16_t>(key) / 256 == pc::scan::kEscape) quit_program(kQuitEscape);
  flush_keys();
}

void select_answer_by_mouse() {
  ProgramState& s = state();
  MouseState& ms = s.mouse_state;
  const bool grid = s.test_kind == TestKind::MatchSign;
  std::int16_t colour_under = kNoColour;
  if (s.pointer_reset == 1) {
    s.mouse_pointer_prev_x = 320;
    s.mouse_pointer_prev_y = 175;
  }
  for (;;) {
    if (mouse_read_buttons() != 0) {
      // The press counts only over something that can be an answer; light grey
      // is the board, black on the list is text and outlines.
      const bool refused = colour_under == 7 || (!grid && colour_under == 0);
      if (!refused) {
        const std::int16_t answer =
            grid ? grid_cell_at(ms.pointer_x, ms.pointer_y) : list_slot_at(ms.pointer_x, ms.pointer_y);
        // Only a board position is an answer.
        if (answer >= 0 && answer < kSignCount) {
          s.chosen_answer = answer;
          break;
        }
      }
      continue;
    }
    mouse_read_motion(ms);
    if (ms.motion_x != 0 || ms.motion_y != 0 || s.pointer_reset == 1) {
      mouse_read_position(ms);
      if (ms.pointer_x > 620) ms.pointer_x = 620;
      if (ms.pointer_y > 284) ms.pointer_y = 284;
      move_pointer(s.mouse_pointer_prev_x, s.mouse_pointer_prev_y, ms.pointer_x, ms.pointer_y);
      colour_under = static_cast<std::int16_t>(pc::getpixel(ms.pointer_x, ms.pointer_y));
    }
    poll_escape();
  }
  while (mouse_read_buttons() != 0) {
  }
}

}  // namespace signquiz
