// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/driver/questions.h"

#include <cstdio>

#include "pc/dos.h"
#include "pc/graphics.h"
#include "signquiz/driver/boxes.h"
#include "signquiz/signs/boards.h"
#include "signquiz/signs/catalogue.h"
#include "signquiz/signs/image_store.h"
#include "signquiz/state.h"
#include "signquiz/timing.h"

namespace signquiz {

using namespace pc;

// Texts are black and centred: the driver set colour 0 and (1, 2) before the
// first question, and nothing here changes either.

void ask_question(std::int16_t question_index) {
  ProgramState& s = state();
  do s.current_sign = static_cast<std::int16_t>(next_random() % kSignCount);
  while (s.current_sign == s.previous_sign);
  s.previous_sign = s.current_sign;
  char number[8] = {};
  std::snprintf(number, sizeof number, "%d", question_index + 1);
  if (s.test_kind == TestKind::MatchSign)
    outtextxy(320, 320, sign_descriptions[s.current_sign]);
  else
    draw_sign_box();
  outtextxy(50, 335, "Sign No.");
  outtextxy(96, 335, number);
}

void judge_sign_answer() {
  ProgramState& s = state();
  if (s.chosen_answer == s.current_sign) {
    ++s.score;
    outtextxy(320, 335, "CORRECT");
    wait_ticks(12);
  } else {
    outtextxy(320, 335, "WRONG - The correct answer was ...");
    wait_ticks(7);
    // Shown and taken away eight times: the cell ends as it was.
    const int x = 6 + 63 * (s.current_sign % 10);
    const int y = 2 + 44 * (s.current_sign / 10);
    for (int i = 0; i < 16; ++i) {
      putimage(x, y, s.cell_highlight_image, kFrameSlotBytes, XOR_PUT);
      wait_ticks(2);
    }
  }
  clear_status_strip();
}

void judge_description_answer() {
  ProgramState& s = state();
  const bool valid = s.chosen_answer >= 0 && s.chosen_answer < kSignCount;
  if (valid && list_order[s.chosen_answer] == s.current_sign) {
    ++s.score;
    outtextxy(320, 335, "CORRECT");
    wait_ticks(12);
  } else {
    outtextxy(320, 335, "WRONG - The correct answer was ...");
    wait_ticks(9);
    const int slot = list_slot_of(s.current_sign);
    const int b = slot % 2 == 0 ? 4 : 196;
    const int y = 4 + 8 * (slot / 2);
    const bool mouse = s.control_mode == ControlMode::Mouse;
    const int px = mouse ? s.mouse_state.pointer_x : s.key_pointer_x;
    const int py = mouse ? s.mouse_state.pointer_y : s.key_pointer_y;
    putimage(px, py, s.pointer_image, kPointerSlotBytes, XOR_PUT);
    for (int i = 0; i < 10; ++i) {
      setfillstyle(SOLID_FILL, 63);
      bar(b, y, b + 10, y + 4);
      wait_ticks(2);
      setfillstyle(SOLID_FILL, 60);
      bar(b, y, b + 10, y + 4);
      wait_ticks(2);
    }
    putimage(px, py, s.pointer_image, kPointerSlotBytes, XOR_PUT);
  }
  clear_status_strip();
}

}  // namespace signquiz
