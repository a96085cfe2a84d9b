// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/signs/image_store.h"

#include "pc/dos.h"
#include "pc/graphics.h"
#include "signquiz/quit.h"
#include "signquiz/state.h"

namespace signquiz {

static_assert(kBoxSaveOffset + kBoxSaveBytes == kImageStoreBytes);
static_assert(kBoxSaveOffset == 56'976);

namespace {

// A block is usable when its header fits its slot and gives the size the slot
// was made for: sign pictures 41-48 × 31, frames and highlight 57-64 × 43, the
// pointer at most 20 × 27.
bool block_fits(const std::uint8_t* block, std::size_t slot_bytes, int min_w, int max_w, int min_h, int max_h) {
  int w = 0, h = 0;
  if (!pc::image_block_header(block, slot_bytes, &w, &h)) return false;
  return w >= min_w && w <= max_w && h >= min_h && h <= max_h;
}

bool sign_data_sound(std::size_t bytes_read) {
  const ProgramState& s = state();
  if (bytes_read < kBoxSaveOffset) return false;
  for (std::size_t n = 0; n < 70; ++n)
    if (!block_fits(s.image_store + n * kSignSlotBytes, kSignSlotBytes, 41, 48, 31, 31)) return false;
  return block_fits(s.triangle_frame_image, kFrameSlotBytes, 57, 64, 43, 43) &&
         block_fits(s.circle_frame_image, kFrameSlotBytes, 57, 64, 43, 43) &&
         block_fits(s.cell_highlight_image, kFrameSlotBytes, 57, 64, 43, 43) &&
         block_fits(s.pointer_image, kPointerSlotBytes, 1, 20, 1, 27);
}

}  // namespace

void allocate_image_store() {
  ProgramState& s = state();
  s.image_store = pc::far_allocate(kImageStoreBytes);
  if (s.image_store == nullptr) quit_program(kQuitNoMemory);
  s.triangle_frame_image = s.image_store + kTriangleFrameOffset;
  s.circle_frame_image = s.triangle_frame_image + kFrameSlotBytes;
  s.cell_highlight_image = s.circle_frame_image + kFrameSlotBytes;
  s.pointer_image = s.cell_highlight_image + kFrameSlotBytes;
  s.box_save_area = s.pointer_image + kPointerSlotBytes;
}

void load_sign_data() {
  pc::outtextxy(266, 150, "VELOQUIZ PLUS");
  pc::outtextxy(230, 160, "Loading ... please wait");
  const int file = pc::file_open(kSignDataFileName);
  if (file < 0) quit_program(kQuitNoDataFile);
  // One read of the whole file straight into the store; anything longer is left.
  const std::size_t bytes_read = pc::file_read(file, state().image_store, kSignDataFileBytes);
  pc::file_close(file);
  // A short or damaged file would draw from slots that hold no picture.
  if (!sign_data_sound(bytes_read)) quit_program(kQuitDamagedDataFile);
}

void put_pointer(std::int16_t x, std::int16_t y) {
  pc::putimage(x, y, state().pointer_image, kPointerSlotBytes, pc::XOR_PUT);
}

void move_pointer(std::int16_t& prev_x, std::int16_t& prev_y, std::int16_t x, std::int16_t y) {
  ProgramState& s = state();
  if (s.pointer_reset == 1) put_pointer(prev_x, prev_y);
  put_pointer(prev_x, prev_y);
  put_pointer(x, y);
  prev_x = x;
  prev_y = y;
  s.pointer_reset = 0;
}

}  // namespace signquiz
