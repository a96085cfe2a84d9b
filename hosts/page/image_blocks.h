// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A data file's image blocks (the graphics driver's block: width and height
// less one, then each row's four planes of a bit a pixel) stored as pixels,
// two a byte, which compresses to about half what the planes do, and back to
// the very same bytes. The page's program carries its data files so, and the
// smaller download comes before its first picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hosts::page {

// Any bytes: each stretch that reads as an image block becomes its header, its
// pixels and the bits its rows carry past the width; the rest is kept as it is.
std::vector<std::uint8_t> pack_image_blocks(std::span<const std::uint8_t> file);

// The file pack_image_blocks was given; nothing when `packed` is not one of
// its results (cut short, or with a record it never writes).
std::optional<std::vector<std::uint8_t>> unpack_image_blocks(std::span<const std::uint8_t> packed);

}  // namespace hosts::page
