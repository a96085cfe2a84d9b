// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Plain facts of the emulated PC that the device headers and their callers
// share: the screens' sizes, the video modes, the palette, the clock's day.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int kScreenWidthPx = 640;
constexpr int kScreenHeightPx = 350;
constexpr int kTextCols = 80;
constexpr int kTextRows = 25;
constexpr std::size_t kTextScreenBytes = kTextCols * kTextRows * 2;  // 4,000
constexpr std::uint32_t kTicksPerDay = 1'573'040;

enum class VideoMode : std::uint8_t { Text80x25 = 3, Ega640x350 = 0x10 };

struct Palette {
  std::uint8_t size = 16;
  std::array<std::uint8_t, 16> colors{};
};

}  // namespace pc
