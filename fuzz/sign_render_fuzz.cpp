// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The sign data loader on arbitrary file contents, from memory, then both boards
// and the sign box for every sign drawn from whatever it accepted.
#include <cstdint>

#include "fuzz/file_targets.h"
#include "signquiz/signs/boards.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::run_on(fuzzing::sign_data_file(data, size), [] {
    fuzzing::load_signs();
    signquiz::draw_sign_grid();
    signquiz::draw_description_list();
    for (std::int16_t sign = 0; sign < 70; ++sign) {
      signquiz::state().current_sign = sign;
      signquiz::draw_sign_box();
    }
    return 0;
  });
  return 0;
}
