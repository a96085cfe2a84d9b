// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/picture/paint.h"

namespace hosts::picture {

// Chooses between scaling the whole picture and only what the source's last update changed, taking
// the output size from the taps; with no columns or rows it paints and reports nothing.
void paint_picture(const Source& source, const std::uint32_t* pixels, const ScaleTaps& taps, bool whole,
                   std::uint32_t* out, int out_stride_px, std::vector<Rect>& painted) {
  const int width_px = static_cast<int>(taps.columns.size());
  const int height_px = static_cast<int>(taps.rows.size());
  if (width_px <= 0 || height_px <= 0) return;
  if (whole) {
    scale_region(pixels, source.size().width_px, taps, 0, width_px, 0, height_px, out, out_stride_px);
    painted.push_back({0, 0, width_px, height_px});
    return;
  }
  // The source's width is also the row stride of `pixels`, so a reordered copy must be packed
  // alike.
  scale_changed(pixels, source.size().width_px, taps, source.row_changes(), source.changed_rows(), out, out_stride_px,
                painted);
}

}  // namespace hosts::picture
