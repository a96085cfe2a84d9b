// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/picture/view.h"

#include <algorithm>

#include "pc/machine.h"

namespace hosts::picture {

namespace {

int ceil_div(int a, int b) { return (a + b - 1) / b; }

}  // namespace

Rect picture_rect(Size window) {
  const int w = std::max(window.width_px, 0);
  const int h = std::max(window.height_px, 0);
  Rect r{};
  if (static_cast<std::int64_t>(w) * 3 >= static_cast<std::int64_t>(h) * 4) {
    // Wider than 4:3 (or exactly): full height, bars left and right.
    r.height_px = h;
    r.width_px = std::min(w, (h * 8 + 3) / 6);  // 4h/3 rounded to nearest
  } else {
    // Taller: full width, bars above and below.
    r.width_px = w;
    r.height_px = std::min(h, (w * 3 + 2) / 4);  // 3w/4 rounded to nearest
  }
  r.x_px = (w - r.width_px) / 2;
  r.y_px = (h - r.height_px) / 2;
  return r;
}

DrawPlan plan_draw(Size source, Size window) {
  DrawPlan p{};
  p.source = source;
  p.dest = picture_rect(window);
  if (source.width_px > 0 && source.height_px > 0) {
    p.scale_x = std::max(1, ceil_div(p.dest.width_px, source.width_px));
    p.scale_y = std::max(1, ceil_div(p.dest.height_px, source.height_px));
  }
  return p;
}

Point window_to_screen(Point window_point, Size window_points, Size drawable_px) {
  const Rect r = picture_rect(drawable_px);
  if (r.width_px <= 0 || r.height_px <= 0) return {0, 0};
  // The centre of the window point, in drawable pixels, relative to the picture,
  // scaled to the screen: ((x + 1/2) * D / W - left) * 640 / width, kept exact in
  // integers. A window with no size of its own counts as the drawable.
  auto axis = [](int point, int points, int drawable, int start, int extent, int screen) {
    if (points <= 0) points = drawable;
    const std::int64_t num =
        (static_cast<std::int64_t>(2 * point + 1) * drawable - static_cast<std::int64_t>(2) * points * start) * screen;
    const std::int64_t den = static_cast<std::int64_t>(2) * points * extent;
    if (num <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(num / den, screen - 1));
  };
  return {
      axis(window_point.x, window_points.width_px, drawable_px.width_px, r.x_px, r.width_px, pc::kScreenWidthPx),
      axis(window_point.y, window_points.height_px, drawable_px.height_px, r.y_px, r.height_px, pc::kScreenHeightPx)};
}

bool over_picture(Point window_point, Size window_points, Size drawable_px) {
  if (window_points.width_px <= 0 || window_points.height_px <= 0) return false;
  // The drawable pixel the point falls in.
  const std::int64_t x = static_cast<std::int64_t>(window_point.x) * drawable_px.width_px / window_points.width_px;
  const std::int64_t y = static_cast<std::int64_t>(window_point.y) * drawable_px.height_px / window_points.height_px;
  const Rect r = picture_rect(drawable_px);
  return x >= r.x_px && x < r.x_px + r.width_px && y >= r.y_px && y < r.y_px + r.height_px;
}

Size initial_window_size(Size desktop) {
  constexpr Size kSmallest{640, 480};
  if (desktop.width_px <= 0 || desktop.height_px <= 0) return kSmallest;
  int h = desktop.height_px * 2 / 3;
  int w = (h * 8 + 3) / 6;
  // A narrow (portrait) desktop: nine tenths of its width at most.
  const int max_w = desktop.width_px * 9 / 10;
  if (w > max_w) {
    w = max_w;
    h = (w * 3 + 2) / 4;
  }
  // Never below the picture's own width, unless the desktop itself is smaller.
  if (w < kSmallest.width_px && desktop.width_px >= kSmallest.width_px && desktop.height_px >= kSmallest.height_px)
    return kSmallest;
  return {w, h};
}

BlinkPhase blink_phase(std::uint32_t tick) {
  BlinkPhase b{};
  b.cursor_on = (tick & 2u) == 0;
  b.chars_on = (tick & 4u) == 0;
  return b;
}

}  // namespace hosts::picture
