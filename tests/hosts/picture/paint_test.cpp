// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a host shows stays the picture of the machine's screen as it is now,
// though only the changes are painted over what it held: after each change the
// host's picture equals one painted whole, what changed lies in the rectangles
// painted, and those lie inside the picture.
#include "hosts/picture/paint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace hosts::picture {
namespace {

using Pixels = std::vector<std::uint32_t>;

// The machine's screen, and a host's picture of it at one window size.
struct Shown {
  pc::Machine m;
  Source source;
  ScaleTaps taps;
  Size picture{};
  Pixels held;  // the host's picture, painted change by change
  std::vector<Rect> painted;

  Shown(pc::VideoMode mode, Size window) {
    m.mode = mode;
    for (std::size_t i = 0; i < m.gfx.pixels.size(); ++i) m.gfx.pixels[i] = static_cast<std::uint8_t>((i * 7) % 16);
    for (std::size_t i = 0; i < m.text.cells.size(); ++i) m.text.cells[i] = static_cast<std::uint8_t>(i * 13 + 1);
    m.picture_changed();
    source.update(m, pc::HostTime{}, true);
    const DrawPlan plan = plan_draw(source.size(), window);
    taps = sharp_taps(plan);
    picture = {plan.dest.width_px, plan.dest.height_px};
    // What a new framebuffer holds is anything: the first paint is whole.
    held.assign(count(), 0xDEADBEEFu);
    paint(true);
  }
  std::size_t count() const {
    return static_cast<std::size_t>(picture.width_px) * static_cast<std::size_t>(picture.height_px);
  }
  void paint(bool whole) {
    painted.clear();
    paint_picture(source, source.pixels().data(), taps, whole, held.data(), picture.width_px, painted);
  }
  // The picture painted whole, from nothing.
  Pixels afresh() const {
    Pixels out(count(), 0u);
    std::vector<Rect> ignored;
    paint_picture(source, source.pixels().data(), taps, true, out.data(), picture.width_px, ignored);
    return out;
  }
  // The graphics entries of `r` turned to the next colour, its rows and columns marked.
  void change(Rect r) {
    for (int y = r.y_px; y < r.y_px + r.height_px; ++y)
      for (int x = r.x_px; x < r.x_px + r.width_px; ++x) {
        std::uint8_t& e = m.gfx.pixels[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)];
        e = static_cast<std::uint8_t>((e + 1) % 16);
      }
    m.graphics_rows_changed(r.y_px, r.y_px + r.height_px - 1, r.x_px, r.x_px + r.width_px - 1);
  }
};

bool inside(const Rect& r, Size picture) {
  return r.x_px >= 0 && r.y_px >= 0 && r.width_px > 0 && r.height_px > 0 && r.x_px + r.width_px <= picture.width_px &&
         r.y_px + r.height_px <= picture.height_px;
}

// Each pixel that differs between `before` and `after` lies in a painted rectangle.
testing::AssertionResult changes_painted(const Pixels& before, const Pixels& after, const std::vector<Rect>& painted,
                                         Size picture) {
  for (int y = 0; y < picture.height_px; ++y)
    for (int x = 0; x < picture.width_px; ++x) {
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width_px) + static_cast<std::size_t>(x);
      if (before[at] == after[at]) continue;
      bool in = false;
      for (const Rect& r : painted)
        in = in || (x >= r.x_px && x < r.x_px + r.width_px && y >= r.y_px && y < r.y_px + r.height_px);
      if (!in) return testing::AssertionFailure() << x << "," << y << " changed outside what was painted";
    }
  return testing::AssertionSuccess();
}

TEST(PaintPicture, ChangesPaintedOverWhatWasShownGiveThePictureAfresh) {
  // The window sizes the hosts meet: larger than the source with bars, at a
  // whole multiple, and smaller than the source.
  const Size windows[] = {{909, 682}, {1920, 1080}, {1280, 700}, {400, 300}};
  // Cumulative: each is painted over the picture the ones before left.
  const std::vector<Rect> changes[] = {
      {{0, 0, 1, 1}},  // the top-left pixel
      {{639, 349, 1, 1}},  // the bottom-right pixel
      {{150, 100, 13, 18}},  // the pointer's size
      {{160, 106, 13, 18}},  // and moved, overlapping
      {{0, 349, 640, 1}},  // the bottom row, edge to edge
      {{639, 0, 1, 350}},  // the right column, top to bottom
      {{3, 5, 13, 18}, {600, 300, 13, 18}},  // two places far apart at once
  };
  for (const Size window : windows) {
    Shown s(pc::VideoMode::Ega640x350, window);
    ASSERT_EQ(s.painted, (std::vector<Rect>{{0, 0, s.picture.width_px, s.picture.height_px}}));
    ASSERT_EQ(s.held, s.afresh());
    for (std::size_t i = 0; i < std::size(changes); ++i) {
      for (const Rect& r : changes[i]) s.change(r);
      const Pixels before = s.held;
      s.source.update(s.m, pc::HostTime{}, false);
      s.paint(false);
      const Pixels now = s.afresh();
      ASSERT_EQ(s.held, now) << window.width_px << "x" << window.height_px << ", change " << i;
      EXPECT_FALSE(s.painted.empty()) << "change " << i;
      for (const Rect& r : s.painted) EXPECT_TRUE(inside(r, s.picture)) << "change " << i;
      EXPECT_TRUE(changes_painted(before, now, s.painted, s.picture)) << "change " << i;
    }
  }
}

TEST(PaintPicture, TextCellsAtTheCornersPaintedOverWhatWasShown) {
  Shown s(pc::VideoMode::Text80x25, {1280, 960});
  // The first cell, the last, and one in the middle, each to another character.
  for (const std::size_t cell : {std::size_t{0}, std::size_t{80 * 25 - 1}, std::size_t{12 * 80 + 40}}) {
    s.m.text.cells[cell * 2] = static_cast<std::uint8_t>(s.m.text.cells[cell * 2] ^ 0x55u);
    s.m.picture_changed();
    const Pixels before = s.held;
    s.source.update(s.m, pc::HostTime{}, false);
    s.paint(false);
    const Pixels now = s.afresh();
    ASSERT_EQ(s.held, now) << "cell " << cell;
    for (const Rect& r : s.painted) EXPECT_TRUE(inside(r, s.picture)) << "cell " << cell;
    EXPECT_TRUE(changes_painted(before, now, s.painted, s.picture)) << "cell " << cell;
  }
}

// Nothing changed: nothing painted, and the picture as it was. Everything
// asked for: all of it painted, whatever the host's picture held.
TEST(PaintPicture, NothingChangedPaintsNothingAndWholePaintsAll) {
  Shown s(pc::VideoMode::Ega640x350, {909, 682});
  const Pixels shown = s.held;
  s.source.update(s.m, pc::HostTime{}, false);
  s.paint(false);
  EXPECT_TRUE(s.painted.empty());
  EXPECT_EQ(s.held, shown);
  s.held.assign(s.count(), 0x12345678u);
  s.paint(true);
  EXPECT_EQ(s.painted, (std::vector<Rect>{{0, 0, s.picture.width_px, s.picture.height_px}}));
  EXPECT_EQ(s.held, shown);
}

// The page paints from the source's pixels in the canvas's byte order: the
// picture is the same picture in that order.
TEST(PaintPicture, FromPixelsInAnotherByteOrder) {
  Shown s(pc::VideoMode::Ega640x350, {1000, 700});
  const auto swap = [](std::uint32_t p) {
    return 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  };
  Pixels canvas_order;
  const auto convert = [&] {
    canvas_order.clear();
    for (const std::uint32_t p : s.source.pixels()) canvas_order.push_back(swap(p));
  };
  convert();
  Pixels held(s.count(), 0u);
  std::vector<Rect> painted;
  paint_picture(s.source, canvas_order.data(), s.taps, true, held.data(), s.picture.width_px, painted);
  s.change({320, 175, 20, 20});
  s.source.update(s.m, pc::HostTime{}, false);
  convert();
  paint_picture(s.source, canvas_order.data(), s.taps, false, held.data(), s.picture.width_px, painted);
  Pixels expected = s.afresh();
  for (std::uint32_t& p : expected) p = swap(p);
  EXPECT_EQ(held, expected);
}

}  // namespace
}  // namespace hosts::picture
