// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The graphics kernel: 640 × 350 in 16 colours, the operations the sign quiz
// draws with. Pixels hold palette entries; the palette is applied only when the
// host shows the screen, so changing an entry changes every pixel drawn with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/types.h"

namespace pc {

constexpr int EGA = 3;  // driver number
constexpr int EGAHI = 1;  // 640 × 350, 16 colours
constexpr int SOLID_FILL = 1;
constexpr int CLOSE_DOT_FILL = 11;
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;
constexpr int LEFT_TEXT = 0;
constexpr int CENTER_TEXT = 1;
constexpr int TOP_TEXT = 2;

// The EGA/VGA driver held in the program, as registerbgidriver takes it.
extern const std::uint8_t egavga_driver[];

// Negative when the display has no graphics.
int registerbgidriver(const void* driver);
void initgraph(int* driver, int* mode, const char* path);
void closegraph();
void clearviewport();
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);
void rectangle(int left, int top, int right, int bottom);
void setcolor(int color);
int getcolor();
void settextjustify(int horizontal, int vertical);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);

// Image blocks: width − 1 and height − 1 as 16-bit little-endian words, then
// each row as 4 bit planes of ((width − 1) / 8 + 1) bytes, plane 0 (bit 0 of the
// entry) first, leftmost pixel in the high bit.
std::size_t imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* block);
// Draws the block with its top-left corner at (x, y). `block_bytes` is the size of
// the buffer that holds the block: a block whose header claims more is not drawn.
// Nothing is drawn when the block would cross the right edge or start left of or
// above the screen; rows below the bottom are cut off.
void putimage(int x, int y, const void* block, std::size_t block_bytes, int op);
int getpixel(int x, int y);
void getpalette(Palette* palette);
void setallpalette(const Palette* palette);
void setpalette(int entry, int color);

// Block building for tools: the size rule and the pixel packing, shared with
// getimage/putimage so that packed art and the kernel can never disagree.
std::size_t image_block_size(int width, int height);
// Writes a block of width × height entries (row-major) to `out`, which must hold
// image_block_size(width, height) bytes.
void pack_image_block(const std::uint8_t* entries, int width, int height, std::uint8_t* out);
// Reads a block's header; false when the buffer is too small for the header or for
// the rows it claims.
bool image_block_header(const std::uint8_t* block, std::size_t block_bytes, int* width, int* height);
// Entry of pixel (x, y) of a block whose header has been checked.
std::uint8_t image_block_pixel(const std::uint8_t* block, int x, int y);

}  // namespace pc
