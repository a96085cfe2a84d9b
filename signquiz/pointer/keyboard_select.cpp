// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/pointer/keyboard_select.h"

#include "pc/bios_keyboard.h"
#include "pc/graphics.h"
#include "signquiz/quit.h"
#include "signquiz/signs/image_store.h"
#include "signquiz/state.h"
#include "signquiz/timing.h"

namespace signquiz {

namespace {

// Only the scan code counts: the key word as a signed number over 256.
std::int16_t scan_code_of(std::uint16_t key) { return static_cast<std::int16_t>(static_cast<std::int16_t>(key) / 256); }

}  // namespace

std::int16_t grid_cell_at(std::int16_t x, std::int16_t y) {
  return static_cast<std::int16_t>((x - 6) / 63 + 10 * ((y - 1) / 44));
}

std::int16_t list_slot_at(std::int16_t x, std::int16_t y) {
  return static_cast<std::int16_t>(x / 196 + 2 * ((y - 4) / 8));
}

MenuKey read_menu_key() {
  for (;;) {
    while (!pc::bios_key_ready()) {
    }
    const std::int16_t scan = scan_code_of(pc::bios_read_key());
    if (scan == pc::scan::kF1) return MenuKey::F1;
    if (scan == pc::scan::kF2) return MenuKey::F2;
    if (scan == pc::scan::kSpace) return MenuKey::Space;
    if (scan == pc::scan::kEscape) quit_program(kQuitEscape);
    flush_keys();
  }
}

void select_answer_by_keyboard() {
  ProgramState& s = state();
  const bool grid = s.test_kind == TestKind::MatchSign;
  if (s.pointer_reset == 1) {
    s.key_pointer_x = s.key_pointer_prev_x = grid ? 32 : 8;
    s.key_pointer_y = s.key_pointer_prev_y = grid ? 22 : 5;
  }
  flush_keys();
  bool selecting = true;
  while (selecting) {
    if (s.pointer_reset == 0) {
      const std::int16_t scan = scan_code_of(pc::bios_read_key());
      std::int16_t& x = s.key_pointer_x;
      std::int16_t& y = s.key_pointer_y;
      if (scan == pc::scan::kLeft) {
        x = static_cast<std::int16_t>(x - (grid ? 63 : 192));
        if (x < (grid ? 32 : 8)) x = grid ? 599 : 200;
      } else if (scan == pc::scan::kRight) {
        x = static_cast<std::int16_t>(x + (grid ? 63 : 192));
        if (x > (grid ? 599 : 200)) x = grid ? 32 : 8;
      } else if (scan == pc::scan::kUp) {
        y = static_cast<std::int16_t>(y - (grid ? 44 : 8));
        if (y < (grid ? 22 : 5)) y = grid ? 286 : 277;
      } else if (scan == pc::scan::kDown) {
        y = static_cast<std::int16_t>(y + (grid ? 44 : 8));
        if (y > (grid ? 286 : 277)) y = grid ? 22 : 5;
      } else if (scan == pc::scan::kEnter) {
        selecting = false;
      } else if (scan == pc::scan::kEscape) {
        quit_program(kQuitEscape);
      }
    }
    move_pointer(s.key_pointer_prev_x, s.key_pointer_prev_y, s.key_pointer_x, s.key_pointer_y);
  }
  s.chosen_answer =
      grid ? grid_cell_at(s.key_pointer_x, s.key_pointer_y) : list_slot_at(s.key_pointer_x, s.key_pointer_y);
}

}  // namespace signquiz
