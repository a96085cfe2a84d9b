// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A picture of 0xRRGGBB words written as a PNG file: the headless host's
// snapshots and the window's screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hosts::process {

// `height` rows of `width` pixels, each row `stride_px` words after the last.
// False when the file cannot be written whole; then `why`, when given, says
// why in a few words ("No space left on device"). Nothing is printed.
bool write_rgb_png(const std::filesystem::path& path, int width, int height, const std::uint32_t* pixels,
                   std::size_t stride_px, std::string* why = nullptr);

// A picture saved as a new file: its path, or why it could not be.
struct NewFile {
  std::filesystem::path path;
  std::string error;  // empty: saved
};

// Writes the picture into the first of `folders` that takes a file (one that
// is read-only or gone passes it on), under the first of name(1), name(2), ...
// (to 999) that no file has. It is written whole under a name of its own first,
// so that a viewer never opens half a picture, and then given its name in one
// step that fails if the name is taken: two savers at the same moment never
// pick the same name, and neither is lost.
NewFile write_new_rgb_png(const std::vector<std::filesystem::path>& folders,
                          const std::function<std::string(int)>& name, int width, int height,
                          const std::uint32_t* pixels, std::size_t stride_px);

}  // namespace hosts::process
