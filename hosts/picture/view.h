// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the picture goes in the window, and back: the pure geometry of the
// window host. The picture is always shown at 4:3 (640 × 350 pixels are 48:35 as
// tall as wide; 720 × 400 text pixels likewise), centred, with black bars.
#pragma once

#include <cstdint>

namespace hosts::picture {

struct Size {
  int width_px = 0;
  int height_px = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x_px = 0;
  int y_px = 0;
  int width_px = 0;
  int height_px = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Pixels [first, last) along a row or a column; empty when last <= first.
struct Span {
  int first = 0;
  int last = 0;
  bool empty() const { return last <= first; }
  friend bool operator==(const Span&, const Span&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The 4:3 rectangle of the picture inside a window (its drawable, in pixels):
// as large as fits, centred; what is left are the letterbox bars. Every other
// piece of the host (drawing, mouse) goes through this one function.
Rect picture_rect(Size window);

// "Sharp" scaling: the source is first enlarged by whole multiples (nearest
// neighbour) to at least the picture's size in each direction, then that image is
// scaled linearly down into the picture rectangle.
struct DrawPlan {
  Size source{};
  Rect dest{};
  int scale_x = 1;
  int scale_y = 1;
  // The enlarged image: source × the two multiples.
  Size intermediate() const { return {source.width_px * scale_x, source.height_px * scale_y}; }
  friend bool operator==(const DrawPlan&, const DrawPlan&) = default;
};
DrawPlan plan_draw(Size source, Size window);

// A point of the window (window coordinates as the system gives them, which on a
// high-DPI screen may be fewer than the drawable's pixels) as a pixel of the
// 640 × 350 screen; points on the bars are clamped to the nearest edge.
Point window_to_screen(Point window_point, Size window_points, Size drawable_px);

// Whether a point of the window (as above) lies on the picture rather than on
// the letterbox bars: the point's pixel of the drawable is inside the
// picture's rectangle. A window of no size has no picture.
bool over_picture(Point window_point, Size window_points, Size drawable_px);

// The size a new window opens at: about two thirds of the desktop's height, at
// 4:3, never wider than the desktop allows.
Size initial_window_size(Size desktop);

// Text-mode blinking, counted in clock ticks (about 18.2 a second) so that it
// changes only when the machine wakes for a tick anyway: characters with
// attribute bit 7 turn every 4 ticks (a full cycle about 2.3 times a second), the
// cursor every 2, close to the adapter's own rates.
struct BlinkPhase {
  bool chars_on = true;
  bool cursor_on = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};
BlinkPhase blink_phase(std::uint32_t tick);

}  // namespace hosts::picture
