// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The picture a host shows, brought up to date with the source through the
// sharp scaler: a window's framebuffer, a canvas's image. Both hosts hand over
// only what this painted.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/picture/scale.h"
#include "hosts/picture/source.h"
#include "hosts/picture/view.h"

namespace hosts::picture {

// Paints into `out` (the picture's top-left pixel, out_stride_px pixels a row,
// as large as `taps` scale to): with `whole`, all of it; else only the output
// pixels that read a pixel the source's last update changed, and `out` must
// hold the picture as painted before that update. `pixels` are the source's
// pixels, or a copy of them with the channels in another order (the scaler
// keeps each byte apart). The rectangles painted, in picture coordinates, are
// appended to `painted`: the whole picture, or each run of rows with a change.
void paint_picture(const Source& source, const std::uint32_t* pixels, const ScaleTaps& taps, bool whole,
                   std::uint32_t* out, int out_stride_px, std::vector<Rect>& painted);

}  // namespace hosts::picture
