// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the file targets share: the input as the programs' data files, held in
// memory, and a machine with a headless host to run a loader on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "rulequiz/screen_files.h"
#include "signquiz/signs/image_store.h"
#include "signquiz/state.h"

namespace fuzzing {

// The input as the sign data file.
inline pc::MemoryDrive::Files sign_data_file(const std::uint8_t* data, std::size_t size) {
  pc::MemoryDrive::Files files;
  files[signquiz::kSignDataFileName].assign(data, data + size);
  return files;
}

// The first half of the input as the title, the rest as the frame: short, long
// and empty files all come up.
inline pc::MemoryDrive::Files screen_files(const std::uint8_t* data, std::size_t size) {
  const std::size_t half = size / 2;
  pc::MemoryDrive::Files files;
  files[rulequiz::kTitleScreenFile].assign(data, data + half);
  files[rulequiz::kFrameScreenFile].assign(data + half, data + size);
  return files;
}

// Runs `body` as a program on a machine that reads `files`. A refused file ends
// at the closing screen, drawn with its message; with no key scripted the run
// stops at its wait for a key, before the closing scroll, which is the same for
// every input and would cost more than the loader itself.
template <typename Body>
void run_on(pc::MemoryDrive::Files files, Body body) {
  pc::Machine m;
  hosts::headless::mount_files(m, std::move(files));
  hosts::headless::HeadlessHost host;
  try {
    hosts::headless::run_body(m, host, body);
  } catch (const hosts::headless::ScriptExhausted&) {
  }
}

// The sign quiz's start as far as its data: graphics, the image store, the file.
inline void load_signs() {
  signquiz::reset_state();
  int driver = pc::EGA, mode = pc::EGAHI;
  pc::initgraph(&driver, &mode, "");
  signquiz::allocate_image_store();
  signquiz::load_sign_data();
}

}  // namespace fuzzing
