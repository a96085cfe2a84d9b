// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The sign data loader on arbitrary file contents, from memory: whatever it is
// given, it accepts the file or refuses it, and never reads or writes outside
// what it was given. (Drawing what it accepted is sign_render's.)
#include <cstdint>

#include "fuzz/file_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::run_on(fuzzing::sign_data_file(data, size), [] {
    fuzzing::load_signs();
    return 0;
  });
  return 0;
}
