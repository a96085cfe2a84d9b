// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rulequiz/ending.h"

#include "common/closing_screen.h"
#include "pc/dos.h"
#include "pc/text_video.h"
#include "rulequiz/question_screen.h"
#include "rulequiz/state.h"

namespace rulequiz {

namespace {

void pause_two_ticks() { wait_tick_changes(2); }

}  // namespace

void end_program(EndReason reason, std::string_view failure_message) {
  State& s = state();
  pc::far_release(s.screen_buffer);
  s.screen_buffer = nullptr;
  // The display is in mode 3 already, so this changes nothing on screen; the clear
  // takes the attribute in force, and the cursor hidden at start-up stays hidden.
  pc::set_text_mode();
  pc::clear_window();
  const int status = reason == EndReason::ScreenFileMissing ? 1 : 0;
  common::show_closing_screen(pause_two_ticks, status, failure_message);
}

}  // namespace rulequiz
