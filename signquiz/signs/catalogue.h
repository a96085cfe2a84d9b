// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The 70 signs the quiz knows: descriptions by sign number, the order of the
// description list, and the frame group that follows from the number.
#pragma once

#include <cstdint>

namespace signquiz {

constexpr int kSignCount = 70;
constexpr int kDescriptionFieldBytes = 80;

enum class FrameGroup : std::uint8_t { Triangle, Circle, Unframed };

// Field n is sign n's description, zero-terminated.
extern const char sign_descriptions[kSignCount][kDescriptionFieldBytes];
// Byte s is the sign shown in list slot s (row s / 2, column s mod 2).
extern const std::uint8_t list_order[kSignCount];

// Signs 0 to 36 sit in the triangle frame, 37 to 55 in the circle, the rest bare.
constexpr FrameGroup frame_group(int sign) {
  return sign <= 36 ? FrameGroup::Triangle : sign <= 55 ? FrameGroup::Circle : FrameGroup::Unframed;
}

// The first list slot that shows `sign`.
int list_slot_of(int sign);

}  // namespace signquiz
