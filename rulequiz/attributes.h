// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The text attributes the rules quiz writes with: background in bits 4-6,
// foreground in bits 0-3.
#pragma once

#include <cstdint>

namespace rulequiz {

constexpr std::uint8_t kWhiteOnBlack = 0x0F;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kYellowOnRed = 0x4E;
constexpr std::uint8_t kWhiteOnRed = 0x4F;

}  // namespace rulequiz
