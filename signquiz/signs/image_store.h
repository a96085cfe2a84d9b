// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The image store: one block of far memory holding the sign pictures, the work
// images read from the sign data file, and the save area of the message box.
#pragma once

#include <cstddef>
#include <cstdint>

namespace signquiz {

constexpr std::size_t kImageStoreBytes = 90'806;
constexpr std::size_t kSignDataFileBytes = 61'256;
constexpr std::size_t kSignSlotBytes = 750;
constexpr std::size_t kFrameSlotBytes = 1'382;
constexpr std::size_t kPointerSlotBytes = 330;
constexpr std::size_t kBoxSaveBytes = 33'830;
constexpr std::size_t kTriangleFrameOffset = 52'500;
constexpr std::size_t kCircleFrameOffset = kTriangleFrameOffset + kFrameSlotBytes;
constexpr std::size_t kHighlightOffset = kCircleFrameOffset + kFrameSlotBytes;
constexpr std::size_t kPointerOffset = kHighlightOffset + kFrameSlotBytes;
constexpr std::size_t kBoxSaveOffset = kPointerOffset + kPointerSlotBytes;  // 56,976
constexpr char kSignDataFileName[] = "VELOQUIZ.GEN";

void allocate_image_store();
void load_sign_data();

// Puts the store's pointer image with its corner at (x, y) by exclusive-or: the
// same call at the same place takes it away again.
void put_pointer(std::int16_t x, std::int16_t y);

// Moves the pointer from (prev_x, prev_y) to (x, y) and remembers the new place.
// On the first move after `pointer_reset` was set (1) nothing is drawn at the
// previous place yet, so the two puts there cancel and only the new one shows.
void move_pointer(std::int16_t& prev_x, std::int16_t& prev_y, std::int16_t x, std::int16_t y);

}  // namespace signquiz
