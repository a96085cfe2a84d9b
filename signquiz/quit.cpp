// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/quit.h"

#include "common/closing_screen.h"
#include "pc/dos.h"
#include "pc/graphics.h"
#include "pc/text_video.h"
#include "signquiz/mouse.h"
#include "signquiz/state.h"
#include "signquiz/timing.h"

namespace signquiz {

namespace {

void wait_two_ticks() { wait_ticks(2); }

const char* message_for(std::int16_t code) {
  switch (code) {
    case kQuitNoMemory: return "Failed to allocate memory";
    case kQuitNoDataFile: return "Failed to open VELOQUIZ.GEN file";
    case kQuitDamagedDataFile: return "The VELOQUIZ.GEN file is damaged";
    default: return "";
  }
}

}  // namespace

void quit_program(std::int16_t code) {
  ProgramState& s = state();
  if (code > 3 && s.image_store != nullptr) {
    pc::far_release(s.image_store);
    s.image_store = nullptr;
  }
  pc::set_text_mode();
  mouse_reset(s.mouse_state);
  const char* message = message_for(code);
  pc::print_stdout(message);
  // Setting the earlier mode clears the screen, the message with it; the closing
  // screen shows it again where it stays in view.
  pc::closegraph();
  // A start-up failure is a failure: status 1. Escape ends normally.
  const int status = code == kQuitEscape ? 0 : 1;
  common::show_closing_screen(wait_two_ticks, status, message);
}

}  // namespace signquiz
