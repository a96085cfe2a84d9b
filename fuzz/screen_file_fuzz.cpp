// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The screen file loaders on arbitrary file contents, from memory: the title and
// the frame are each taken or refused, and what was taken reaches the text
// screen. (The encoders and the picture are screen_render's.)
#include <cstdint>

#include "fuzz/file_targets.h"
#include "pc/text_video.h"
#include "rulequiz/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::run_on(fuzzing::screen_files(data, size), [] {
    rulequiz::reset_state();
    rulequiz::load_title_screen();
    rulequiz::load_frame_screen();
    pc::copy_to_text_video(rulequiz::state().screen_buffer);
    return 0;
  });
  return 0;
}
