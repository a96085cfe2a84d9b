// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Text screen images as sources a person edits: the characters as Unicode (box
// drawing and block glyphs included, mapped to code page 437) and the attributes as
// a second layer of one-letter keys explained by a legend. See data/screens/README.md.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace screens {

inline constexpr int kCols = 80;
inline constexpr int kRows = 25;
inline constexpr std::size_t kImageBytes = kCols * kRows * 2;  // 4,000

// Cells row by row from the top-left corner, character byte then attribute byte:
// the layout of colour text video memory.
using Image = std::array<std::uint8_t, kImageBytes>;

// A source that cannot be packed; the message names the line.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The code page 437 code of a Unicode character, or -1 when it has none.
int cp437_code(char32_t c);

Image pack(std::string_view source);
// A source that packs back to exactly this image (legend keys in order of first use).
std::string unpack(const Image& image);

}  // namespace screens
