// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/driver/driver.h"

#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/graphics.h"
#include "signquiz/driver/boxes.h"
#include "signquiz/driver/questions.h"
#include "signquiz/mouse.h"
#include "signquiz/pointer/keyboard_select.h"
#include "signquiz/pointer/mouse_select.h"
#include "signquiz/signs/boards.h"
#include "signquiz/signs/image_store.h"
#include "signquiz/state.h"
#include "signquiz/timing.h"

namespace signquiz {

namespace {

ProgramState g_state;

void start_up() {
  int driver = pc::EGA;
  int mode = pc::EGAHI;
  pc::initgraph(&driver, &mode, "");
  mouse_reset(state().mouse_state);
  allocate_image_store();
  load_sign_data();
  flush_keys();
  show_control_menu();
}

void choose_control() {
  ProgramState& s = state();
  bool no_choice = true;
  while (no_choice) {
    const MenuKey key = read_menu_key();
    if (key == MenuKey::F1) {
      if (s.mouse_state.reset_status != 0) {
        s.control_mode = ControlMode::Mouse;
        no_choice = false;
      } else {
        // Colour 63, left and top: still in force from the control menu.
        pc::outtextxy(170, 200, "WARNING !  Mouse driver not installed");
      }
    } else if (key == MenuKey::F2) {
      s.control_mode = ControlMode::Keyboard;
      wait_ticks(1);
      no_choice = false;
    }
  }
}

void run_test() {
  ProgramState& s = state();
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  s.pointer_reset = 1;
  // In the fill style in force: the control menu's in the first test, the
  // message box's in every later one.
  pc::bar(100, 100, 540, 250);
  draw_test_menu();
  for (;;) {
    const MenuKey key = read_menu_key();
    if (key == MenuKey::F1) {
      s.test_kind = TestKind::MatchSign;
      break;
    }
    if (key == MenuKey::F2) {
      s.test_kind = TestKind::MatchDescription;
      break;
    }
  }
  pc::clearviewport();
  blank_palette();
  if (s.test_kind == TestKind::MatchSign)
    draw_sign_grid();
  else
    draw_description_list();
  restore_palette();
  if (s.test_kind == TestKind::MatchDescription) {
    pc::setfillstyle(pc::SOLID_FILL, 62);
    pc::bar(515, 310, 630, 345);
    pc::outtextxy(530, 320, " SIGN WILL");
    pc::outtextxy(530, 328, "APPEAR HERE");
    wait_ticks(12);
  }
  if (s.first_test != 0) {
    show_message_box(BoxKind::Instructions);
    s.first_test = 0;
  }
  pc::settextjustify(pc::CENTER_TEXT, pc::TOP_TEXT);
  clear_status_strip();
  pc::setcolor(0);
  pc::seed_random(static_cast<std::uint16_t>(pc::calendar_time() & 0xFFFF));
  s.score = 0;
  for (std::int16_t question = 0; question < 20; ++question) {
    ask_question(question);
    if (s.control_mode == ControlMode::Mouse)
      select_answer_by_mouse();
    else
      select_answer_by_keyboard();
    if (s.test_kind == TestKind::MatchSign)
      judge_sign_answer();
    else
      judge_description_answer();
  }
  show_message_box(BoxKind::Score);
}

}  // namespace

ProgramState& state() { return g_state; }
void reset_state() { g_state = ProgramState{}; }

int program_main() {
  reset_state();
  if (pc::registerbgidriver(pc::egavga_driver) < 0) return 1;
  start_up();
  choose_control();
  for (;;) run_test();
}

}  // namespace signquiz
