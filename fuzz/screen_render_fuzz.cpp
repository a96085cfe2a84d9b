// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The screen file loaders on arbitrary file contents, from memory, then the text
// screen as the window draws it and as the terminal encoder writes it. The
// encoder must never let a control byte of the data through: the only byte below
// 20h it writes is the ESC of its own sequences.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/file_targets.h"
#include "hosts/terminal/screen_encoder.h"
#include "pc/machine.h"
#include "pc/render.h"
#include "pc/text_video.h"
#include "rulequiz/state.h"

namespace {

void check_encoded(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x7F) std::abort();
    if (b >= 0x20) continue;
    // ESC [ ... : one of the encoder's own CSI sequences.
    if (b != 0x1B || i + 1 >= bytes.size() || bytes[i + 1] != '[') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint32_t> pixels(pc::kTextWidthPx * pc::kTextHeightPx);
  fuzzing::run_on(fuzzing::screen_files(data, size), [] {
    rulequiz::reset_state();
    rulequiz::load_title_screen();
    hosts::terminal::ScreenEncoder rgb(hosts::terminal::ColorMode::Rgb24), ansi(hosts::terminal::ColorMode::Ansi16);
    std::string out;
    rgb.render(pc::machine().text.cells, {true, 3, 4}, out);
    ansi.render(pc::machine().text.cells, {false, 0, 0}, out);
    check_encoded(out);
    rulequiz::load_frame_screen();
    pc::copy_to_text_video(rulequiz::state().screen_buffer);
    out.clear();
    pc::render_text(pc::machine(), pixels.data(), false, false);
    rgb.render(pc::machine().text.cells, {true, 79, 24}, out);
    ansi.render(pc::machine().text.cells, {true, 0, 0}, out);
    check_encoded(out);
    return 0;
  });
  return 0;
}
