// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window host's geometry: where the picture goes, how the mouse comes back,
// whether it is over the picture, the size a window opens at, and the blink
// clock.
#include "hosts/picture/view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace hosts::picture {
namespace {

constexpr Size kGraphics{640, 350};
constexpr Size kText{720, 400};

struct RectCase {
  const char* what;
  Size window;
  Rect picture;
  int graphics_scale_x, graphics_scale_y;
  int text_scale_x, text_scale_y;
};

class PictureRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(PictureRect, FitsAtFourByThreeCentredWithTheNextWholeMultiples) {
  const RectCase& c = GetParam();
  EXPECT_EQ(picture_rect(c.window), c.picture);
  const DrawPlan g = plan_draw(kGraphics, c.window);
  EXPECT_EQ(g.dest, c.picture);
  EXPECT_EQ(g.scale_x, c.graphics_scale_x);
  EXPECT_EQ(g.scale_y, c.graphics_scale_y);
  const DrawPlan t = plan_draw(kText, c.window);
  EXPECT_EQ(t.scale_x, c.text_scale_x);
  EXPECT_EQ(t.scale_y, c.text_scale_y);
  // The enlarged image is never smaller than the picture, unless the window is
  // smaller than the source (then the source is only scaled down).
  if (c.picture.width_px >= kGraphics.width_px) {
    EXPECT_GE(g.intermediate().width_px, c.picture.width_px);
  }
  if (c.picture.height_px >= kGraphics.height_px) {
    EXPECT_GE(g.intermediate().height_px, c.picture.height_px);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PictureRect,
    ::testing::Values(RectCase{"exact 4:3", {800, 600}, {0, 0, 800, 600}, 2, 2, 2, 2},
                      RectCase{"exact 4:3, source size", {640, 480}, {0, 0, 640, 480}, 1, 2, 1, 2},
                      RectCase{"wide: bars left and right", {1920, 1080}, {240, 0, 1440, 1080}, 3, 4, 2, 3},
                      RectCase{"wide laptop", {1366, 768}, {171, 0, 1024, 768}, 2, 3, 2, 2},
                      RectCase{"tall: bars top and bottom", {1280, 1024}, {0, 32, 1280, 960}, 2, 3, 2, 3},
                      RectCase{"very wide, below source size", {1000, 300}, {300, 0, 400, 300}, 1, 1, 1, 1},
                      RectCase{"very tall", {300, 900}, {0, 337, 300, 225}, 1, 1, 1, 1},
                      RectCase{"one pixel too wide", {641, 480}, {0, 0, 640, 480}, 1, 2, 1, 2},
                      RectCase{"height rounds up", {1001, 1000}, {0, 124, 1001, 751}, 2, 3, 2, 2},
                      RectCase{"a hair taller than 4:3", {1000, 751}, {0, 0, 1000, 750}, 2, 3, 2, 2},
                      RectCase{"4K", {3840, 2160}, {480, 0, 2880, 2160}, 5, 7, 4, 6},
                      RectCase{"no window", {0, 0}, {0, 0, 0, 0}, 1, 1, 1, 1}),
    [](const ::testing::TestParamInfo<RectCase>& param_info) {
      std::string name;
      for (const char* p = param_info.param.what; *p != '\0'; ++p)
        name += (std::isalnum(static_cast<unsigned char>(*p)) != 0) ? *p : '_';
      return name;
    });

struct MapCase {
  Point window_point;
  Point screen;
};

TEST(WindowToScreen, CornersEdgesAndBarsOfAWideWindow) {
  // 1000 × 600: the picture is 800 × 600 at x 100; bars 100 wide either side.
  const Size window{1000, 600};
  const MapCase cases[] = {
      {{100, 0}, {0, 0}},  // top-left pixel of the picture
      {{899, 599}, {639, 349}},  // bottom-right pixel
      {{899, 0}, {639, 0}},       {{100, 599}, {0, 349}}, {{500, 300}, {320, 175}},  // centre
      {{0, 300}, {0, 175}},  // left bar: clamped to the left edge
      {{999, 300}, {639, 175}},  // right bar
      {{-5, -5}, {0, 0}},  // outside the window altogether (a drag)
      {{2000, 2000}, {639, 349}},
  };
  for (const MapCase& c : cases) {
    EXPECT_EQ(window_to_screen(c.window_point, window, window), c.screen)
        << "window point " << c.window_point.x << "," << c.window_point.y;
  }
}

TEST(WindowToScreen, BarsAboveAndBelowOfATallWindow) {
  // 400 × 900: the picture is 400 × 300 at y 300.
  const Size window{400, 900};
  const MapCase cases[] = {
      {{0, 300}, {0, 0}}, {{399, 599}, {639, 349}}, {{200, 450}, {320, 175}},
      {{0, 0}, {0, 0}},   {{399, 899}, {639, 349}}, {{200, 100}, {320, 0}},
  };
  for (const MapCase& c : cases)
    EXPECT_EQ(window_to_screen(c.window_point, window, window), c.screen)
        << "window point " << c.window_point.x << "," << c.window_point.y;
}

TEST(WindowToScreen, HighDpiWindowPointsAreScaledToDrawablePixelsFirst) {
  // 500 × 300 points over 1000 × 600 pixels: the picture is 800 × 600 pixels at x 100,
  // which is 400 × 300 points at x 50.
  const Size points{500, 300};
  const Size pixels{1000, 600};
  EXPECT_EQ(window_to_screen({50, 0}, points, pixels), (Point{0, 0}));
  EXPECT_EQ(window_to_screen({250, 150}, points, pixels), (Point{320, 175}));
  EXPECT_EQ(window_to_screen({449, 299}, points, pixels), (Point{639, 349}));
  EXPECT_EQ(window_to_screen({25, 150}, points, pixels), (Point{0, 175}));
}

// The system's pointer is hidden over the picture and shown over the bars:
// each edge of the picture, each bar, outside the window, a high-DPI window
// (points fewer than pixels), and a window of no size.
TEST(OverPicture, InsideThePicturesRectangleAndNotOnTheBars) {
  struct Case {
    const char* what;
    Point window_point;
    Size points, drawable;
    bool over;
  };
  // 1000 × 600: the picture is 800 × 600 at x 100. 400 × 900: 400 × 300 at y 300.
  const Size wide{1000, 600};
  const Size tall{400, 900};
  const Case cases[] = {
      {"the picture's first column", {100, 0}, wide, wide, true},
      {"the left bar's last column", {99, 300}, wide, wide, false},
      {"the picture's last column and row", {899, 599}, wide, wide, true},
      {"the right bar's first column", {900, 300}, wide, wide, false},
      {"left of the window", {-1, 300}, wide, wide, false},
      {"below the window", {500, 600}, wide, wide, false},
      {"the top bar's last row", {200, 299}, tall, tall, false},
      {"the picture's first row", {200, 300}, tall, tall, true},
      {"the picture's last row", {200, 599}, tall, tall, true},
      {"the bottom bar's first row", {200, 600}, tall, tall, false},
      {"high DPI: the picture's first column", {50, 0}, {500, 300}, wide, true},
      {"high DPI: the left bar", {49, 150}, {500, 300}, wide, false},
      {"high DPI: the picture's last column", {449, 299}, {500, 300}, wide, true},
      {"high DPI: the right bar", {450, 150}, {500, 300}, wide, false},
      {"a window of no size", {0, 0}, {0, 0}, wide, false},
      {"a drawable of no size", {0, 0}, wide, {0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(over_picture(c.window_point, c.points, c.drawable), c.over) << c.what;
}

TEST(InitialWindowSize, TwoThirdsOfTheDesktopHeightAtFourByThree) {
  struct Case {
    Size desktop;
    Size window;
  };
  const Case cases[] = {
      {{1280, 1024}, {909, 682}},   {{1920, 1080}, {960, 720}},
      {{3840, 2160}, {1920, 1440}},  // high-DPI desktop in pixels
      {{2560, 1600}, {1421, 1066}}, {{1080, 1920}, {972, 729}},  // portrait: held to nine tenths of the width
      {{800, 600}, {640, 480}},  // never smaller than the picture itself
      {{600, 400}, {355, 266}},  // unless the desktop is smaller still
      {{0, 0}, {640, 480}},  // unknown desktop
  };
  for (const Case& c : cases)
    EXPECT_EQ(initial_window_size(c.desktop), c.window) << c.desktop.width_px << "x" << c.desktop.height_px;
}

TEST(Blink, CharactersEveryFourTicksCursorEveryTwo) {
  struct Case {
    std::uint32_t tick;
    BlinkPhase phase;
  };
  const Case
      cases[] =
          {
              {0, {true, true}},           {1, {true, true}},  {2, {true, false}},  {3, {true, false}},
              {4, {false, true}},          {5, {false, true}}, {6, {false, false}}, {7, {false, false}},
              {8, {true, true}},  // a full character cycle: 8 ticks, about 0.44 s
              {1'573'039, {false, false}},  // the last tick of the day, then 0 again: on
          };
  for (const Case& c : cases) EXPECT_EQ(blink_phase(c.tick), c.phase) << "tick " << c.tick;
}

}  // namespace
}  // namespace hosts::picture
