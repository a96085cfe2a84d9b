// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// "Sharp" scaling in one pass: the source enlarged by whole multiples with nearest
// neighbour, then that image scaled linearly into the picture rectangle. The
// enlarged image is never built: each output column (and row) reads at most two
// source pixels, found once per window size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hosts/picture/view.h"

namespace hosts::picture {

// One output column or row: the two source pixels it mixes and the second's
// weight in 256ths.
struct Tap {
  int first = 0;
  int second = 0;
  int weight = 0;  // 0..255
  friend bool operator==(const Tap&, const Tap&) = default;
};

// Taps for `dest_px` output pixels from `source_px` source pixels enlarged `scale`
// times. Pixel centres line up as a linear filter places them: output pixel d
// samples the enlarged image at (d + 1/2) × enlarged / dest − 1/2, clamped at the
// edges.
std::vector<Tap> sharp_taps(int source_px, int scale, int dest_px);

// What the scaler needs to mix four output columns at once, from each column
// on: made once with the taps, not at each rectangle scaled.
struct ColumnFours {
  int source_width_px = 0;  // of the source the taps were made for
  // Each column's weight in the four 16-bit lanes of a pixel.
  std::vector<std::uint64_t> lanes;
  // For the four columns from each on (none when fewer are left): whether
  // their source pixels lie side by side, so that one eight-byte load gives
  // both of a column's; and which bytes of a comparison of the four source
  // pixels from the first one read must be set for those pixels to hold every
  // pixel the columns read (0: they read more).
  std::vector<std::uint8_t> side_by_side;
  std::vector<std::uint16_t> run_mask;
};
ColumnFours column_fours(const std::vector<Tap>& columns, int source_width_px);

// output_span() looked up rather than searched: made once with the taps, for
// a source `source_px` pixels long.
struct SpanIndex {
  // For each source pixel s in [0, source_px]: the first output whose second
  // tap is s or later, and the first whose first tap is.
  std::vector<int> second_from;
  std::vector<int> first_from;
  // output_span(taps, s0, s1) for the taps it was made from.
  Span of(int s0, int s1) const;
};
SpanIndex span_index(const std::vector<Tap>& taps, int source_px);

// What the scaler needs to filter eight output columns at once with the
// processor's wide vectors, for the eight from each multiple of eight on:
// made once with the taps.
struct ColumnEights {
  int source_width_px = 0;  // of the source the taps were made for
  struct Eight {
    // The eight source pixels from `base` hold every pixel the columns
    // read, all eight columns are in the picture, and the eight pixels lie
    // in the row: else the columns are filtered one by one.
    bool whole = false;
    int base = 0;
    // Each column's two pixels, from `base`.
    std::int32_t first[8] = {};
    std::int32_t second[8] = {};
    // The columns' weights in the 16-bit lanes of their pixels' channels, in
    // the order the vectors widen them: columns 0, 1, 4 and 5, then 2, 3, 6
    // and 7.
    std::uint16_t low[16] = {};
    std::uint16_t high[16] = {};
  };
  std::vector<Eight> eights;
  int whole_until = 0;  // the first that is not whole (their count when all are)
};
ColumnEights column_eights(const std::vector<Tap>& columns, int source_width_px);

struct ScaleTaps {
  std::vector<Tap> columns;
  std::vector<Tap> rows;
  ColumnFours fours;  // of `columns`; made here when it is not
  // Of `columns` and `rows`; made here when they are not.
  SpanIndex across;
  SpanIndex down;
  ColumnEights eights;  // of `columns`; made here when it is not
};

// Whether scale_changed uses the processor's wide vectors (AVX2) where it has
// them: it does unless told not to (the tests compare the two ways).
bool wide_vectors();
void use_wide_vectors(bool use);
ScaleTaps sharp_taps(const DrawPlan& plan);

// The output pixels [x0, x1) × [y0, y1) of the picture (0,0 its top-left) from the
// source (0xRRGGBB, source_width_px a row; each byte of a word is scaled on its
// own, so any order of the channels comes out as it went in), into `out`, which
// points at the picture's top-left pixel and has out_stride_px pixels a row.
void scale_region(const std::uint32_t* source, int source_width_px, const ScaleTaps& taps, int x0, int x1, int y0,
                  int y1, std::uint32_t* out, int out_stride_px);
// The same into a buffer of that rectangle alone: `region` points at output pixel
// (x0, y0) and has region_stride_px pixels a row; what lies outside the picture
// is left as it was.
void scale_region_into(const std::uint32_t* source, int source_width_px, const ScaleTaps& taps, int x0, int x1, int y0,
                       int y1, std::uint32_t* region, int region_stride_px);

// The output pixels whose taps read any of the source pixels [s0, s1):
// [first, last) of the picture, empty when none.
Span output_span(const std::vector<Tap>& taps, int s0, int s1);

// The output pixels whose taps read a changed source pixel, scaled into `out`
// (the picture's top-left pixel, out_stride_px pixels a row), and no others:
// `changed` holds, for every source row, its changed columns (empty when
// none), and those not empty lie in the rows `rows`. Each run of output rows
// with something to scale is appended to `handed` as the rectangle (picture
// coordinates) that holds it. The output must hold the picture of the source
// as it was before the change.
void scale_changed(const std::uint32_t* source, int source_width_px, const ScaleTaps& taps,
                   std::span<const Span> changed, Span rows, std::uint32_t* out, int out_stride_px,
                   std::vector<Rect>& handed);

}  // namespace hosts::picture
