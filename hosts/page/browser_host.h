// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page host: the machine's screen in a web page's canvas (#screen), fed by
// the page's keyboard, pointer and clock. Built with emscripten only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hosts::page {

// A data file built into the program: its bytes, or, where `unpack` is
// given, what that makes of them (image_blocks.h).
struct EmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
  std::optional<std::vector<std::uint8_t>> (*unpack)(std::span<const std::uint8_t>);
};
// The program's data files, made by the build beside its page's entry.
std::span<const EmbeddedFile> embedded_files();

// Runs the program entry on a new machine in the page and returns its status.
// Its files are the built-in ones, found in the folder /data; `--data DIR`
// among the arguments names another folder, where the page holds none (the
// page's tests start a program without its data so). When it ends, the page is
// told (Module.onQuizEnd) and shows the last screen and a way to start again.
int run_in_page(int argc, char** argv, int (*entry)());

}  // namespace hosts::page
