// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the display shows, as 0xRRGGBB pixels: the pure part of every host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/types.h"

namespace pc {

class Machine;

constexpr int kTextCellWidthPx = 9;
constexpr int kTextCellHeightPx = 16;
constexpr int kTextWidthPx = kTextCols * kTextCellWidthPx;  // 720
constexpr int kTextHeightPx = kTextRows * kTextCellHeightPx;  // 400

// The fonts, compiled in from data/fonts: bit 7 of a row byte is the leftmost pixel.
extern const std::uint8_t font8x8[256][8];
extern const std::uint8_t font8x16[256][16];

// Graphics: 640 × 350 pixels through the palette, into out[640 * 350].
void render_graphics(const Machine& m, std::uint32_t* out);
// Only rows [top, bottom) and columns [left, right) of that picture (clipped to
// the screen), the rest of `out` untouched.
void render_graphics_region(const Machine& m, std::uint32_t* out, int top, int bottom, int left, int right);
// A run of entries in one row of a frame: the row's first entry, counted from
// the frame's, and the run's first entry and length in the row.
struct EntryRun {
  std::size_t row_at = 0;
  std::size_t first = 0;
  std::size_t n = 0;
};

// Runs of entries through the palette as it is when made: the palette's
// pixels looked up once for many runs (a pointer move brings a few dozen short
// runs up to date).
class PaletteRuns {
 public:
  explicit PaletteRuns(const Machine& m);
  // Each run of `frame`, whose rows are row_n entries, as pixels into the
  // same places of `out`; others of a run's row may be converted with it
  // (eight at a time, a short run takes its neighbours along).
  void convert_runs(const std::uint8_t* frame, std::size_t row_n, const EntryRun* runs, std::size_t count,
                    std::uint32_t* out) const;

 private:
  std::uint32_t lut_[16];
};

// Text mode: 720 × 400 pixels into out[720 * 400]. Characters with attribute bit 7
// are drawn only while blink_on; the cursor (when shown) only while cursor_on.
void render_text(const Machine& m, std::uint32_t* out, bool blink_on, bool cursor_on);
// One text row (0-based) of that picture, into the same 720 × 400 buffer.
void render_text_row(const Machine& m, std::uint32_t* out, int row, bool blink_on, bool cursor_on);
// One 9 × 16 cell, into a 720-wide buffer at its place.
void render_text_cell(std::uint8_t ch, std::uint8_t attr, bool blink_on, std::uint32_t* cell_top_left, int stride_px);

}  // namespace pc
