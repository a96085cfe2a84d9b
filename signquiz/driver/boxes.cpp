// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/driver/boxes.h"

#include <cstdio>

#include "pc/graphics.h"
#include "signquiz/mouse.h"
#include "signquiz/pointer/keyboard_select.h"
#include "signquiz/pointer/mouse_select.h"
#include "signquiz/signs/image_store.h"
#include "signquiz/state.h"
#include "signquiz/timing.h"

namespace signquiz {

using namespace pc;

// None of these set the text justification: the menus, the banner and the
// instructions are drawn left and top, the score centred and top, as the driver
// has put in force.

void draw_welcome_banner() {
  outtextxy(220, 110, "WELCOME TO VELOQUIZ PLUS");
  outtextxy(212, 111, "___________________________");
  setcolor(62);
  outtextxy(260, 126, "BRACKEN SOFTWARE");
  setcolor(63);
}

void show_control_menu() {
  setfillstyle(CLOSE_DOT_FILL, 1);
  bar(100, 100, 540, 250);
  setcolor(63);
  if (state().first_test != 0) draw_welcome_banner();
  outtextxy(160, 140, "Please select mouse or keyboard control");
  outtextxy(150, 165, "F1 ......  MOUSE CONTROL");
  outtextxy(150, 180, "F2 ......  KEYBOARD CONTROL ( Cursor Keys )");
  outtextxy(190, 230, "ESCAPE ...  To quit at any time");
}

void draw_test_menu() {
  if (state().first_test != 0) draw_welcome_banner();
  outtextxy(180, 140, "Please enter which test you require");
  outtextxy(140, 165, "F1 ......  I choose description, you match sign");
  outtextxy(140, 180, "F2 ......  I choose sign, you match description");
}

void draw_instructions() {
  const bool mouse = state().control_mode == ControlMode::Mouse;
  draw_welcome_banner();
  outtextxy(128, 144, "You will be asked to identify 20 randomly chosen");
  outtextxy(128, 154, "road signs, the  same  question may therefore be");
  outtextxy(128, 164, "asked several times, this is no bad thing however");
  outtextxy(128, 174, "as it appears to help the learning process.");
  outtextxy(128, 184, "When  you think  you know  the answer , move the");
  outtextxy(
      128, 194,
      mouse ? "cursor onto your selection and press any mouse" : "cursor onto your selection and press the ENTER");
  outtextxy(
      128, 204,
      mouse ? "button , if you were wrong , the  correct answer" : "key , if you were wrong , the  correct answer");
  outtextxy(128, 214, "is highlighted by a flashing box ... Good Luck !");
  outtextxy(
      128, 234,
      mouse ? "Press a MOUSE BUTTON to begin or  ESCAPE to quit" : "Press the SPACE BAR to begin or  ESCAPE to quit");
}

void draw_score() {
  char number[8] = {};
  std::snprintf(number, sizeof number, "%d", state().score);
  outtextxy(320, 110, "HERE IS YOUR SCORE");
  outtextxy(320, 111, "____________________");
  outtextxy(320, 165, "You scored    out of 20 ");
  outtextxy(320, 165, number);
  outtextxy(320, 230,
            state().control_mode == ControlMode::Mouse ? "Press a MOUSE BUTTON to try again or  ESCAPE to quit"
                                                       : "Press SPACE BAR to try again or  ESCAPE to quit");
}

void show_message_box(BoxKind kind) {
  ProgramState& s = state();
  getimage(100, 100, 540, 250, s.box_save_area);
  setfillstyle(CLOSE_DOT_FILL, 56);
  bar(100, 100, 540, 250);
  setcolor(63);
  if (kind == BoxKind::Instructions)
    draw_instructions();
  else if (kind == BoxKind::Score)
    draw_score();
  if (s.control_mode == ControlMode::Mouse) {
    // A button already held does not close the box: wait for its release, a
    // moment, then a fresh press.
    while (mouse_read_buttons() != 0) {
    }
    wait_ticks(18);
    do poll_escape();
    while (mouse_read_buttons() == 0);
    putimage(100, 100, s.box_save_area, kBoxSaveBytes, COPY_PUT);
    while (mouse_read_buttons() != 0) {
    }
  } else {
    flush_keys();
    while (read_menu_key() != MenuKey::Space) {
    }
    putimage(100, 100, s.box_save_area, kBoxSaveBytes, COPY_PUT);
  }
  wait_ticks(4);
}

void clear_status_strip() {
  setfillstyle(SOLID_FILL, 62);
  if (state().test_kind == TestKind::MatchSign)
    bar(0, 312, 639, 349);
  else
    bar(0, 312, 500, 349);
}

}  // namespace signquiz
