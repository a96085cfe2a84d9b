// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/signs/boards.h"

#include "pc/graphics.h"
#include "signquiz/signs/catalogue.h"
#include "signquiz/signs/image_store.h"
#include "signquiz/state.h"

namespace signquiz {

using namespace pc;

void draw_sign_grid() {
  ProgramState& s = state();
  setfillstyle(SOLID_FILL, 7);
  bar(0, 0, 639, 349);
  setfillstyle(SOLID_FILL, 0);
  bar(0, 310, 639, 311);
  // Triangle frames: cells 0 to 36.
  for (int y : {1, 45, 89})
    for (int x = 6; x <= 573; x += 63) putimage(x, y, s.triangle_frame_image, kFrameSlotBytes, COPY_PUT);
  for (int x = 6; x <= 384; x += 63) putimage(x, 133, s.triangle_frame_image, kFrameSlotBytes, COPY_PUT);
  // Circle frames: cells 37 to 55.
  for (int x = 448; x <= 574; x += 63) putimage(x, 134, s.circle_frame_image, kFrameSlotBytes, COPY_PUT);
  for (int x = 7; x <= 574; x += 63) putimage(x, 178, s.circle_frame_image, kFrameSlotBytes, COPY_PUT);
  for (int x = 7; x <= 322; x += 63) putimage(x, 222, s.circle_frame_image, kFrameSlotBytes, COPY_PUT);
  // Pictures, row by row, each on top of its frame.
  s.sign_image_cursor = s.image_store;
  for (int y = 8; y <= 272; y += 44)
    for (int x = 15; x <= 582; x += 63) {
      putimage(x, y, s.sign_image_cursor, kSignSlotBytes, COPY_PUT);
      s.sign_image_cursor += kSignSlotBytes;
    }
}

void draw_description_list() {
  setfillstyle(SOLID_FILL, 7);
  bar(0, 0, 639, 349);
  setfillstyle(SOLID_FILL, 0);
  bar(0, 310, 500, 311);
  bar(501, 310, 503, 349);
  setfillstyle(SOLID_FILL, 60);
  setcolor(0);
  for (int r = 0; r <= 34; ++r) {
    const int y = 4 + 8 * r;
    bar(4, y, 14, y + 5);
    rectangle(3, y - 1, 15, y + 5);
    outtextxy(20, y, sign_descriptions[list_order[2 * r]]);
    bar(196, y, 206, y + 5);
    rectangle(195, y - 1, 207, y + 5);
    outtextxy(212, y, sign_descriptions[list_order[2 * r + 1]]);
  }
}

void draw_sign_box() {
  ProgramState& s = state();
  setfillstyle(SOLID_FILL, 7);
  bar(504, 300, 639, 349);
  const FrameGroup group = frame_group(s.current_sign);
  if (group == FrameGroup::Triangle) putimage(540, 304, s.triangle_frame_image, kFrameSlotBytes, COPY_PUT);
  if (group == FrameGroup::Circle) putimage(541, 305, s.circle_frame_image, kFrameSlotBytes, COPY_PUT);
  s.sign_image_cursor = s.image_store + static_cast<std::size_t>(s.current_sign) * kSignSlotBytes;
  putimage(549, 311, s.sign_image_cursor, kSignSlotBytes, COPY_PUT);
}

}  // namespace signquiz
