// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sharp scaling in one pass must give what the two steps give: nearest neighbour
// to whole multiples, then a linear filter down into the picture.
#include "hosts/picture/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace hosts::picture {
namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
};

Image noise(int w, int h, unsigned seed) {
  Image img{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h))};
  for (auto& p : img.px) {
    seed = seed * 1103515245u + 12345u;
    p = seed;  // all four bytes: each is scaled on its own
  }
  return img;
}

// The two steps done the slow way: an explicit enlarged image, then a bilinear
// sample at each output pixel's centre, in floating point.
Image two_steps(const Image& src, int kx, int ky, int dw, int dh) {
  Image big{src.w * kx, src.h * ky, {}};
  big.px.resize(static_cast<std::size_t>(big.w * big.h));
  for (int y = 0; y < big.h; ++y)
    for (int x = 0; x < big.w; ++x) big.px[static_cast<std::size_t>(y * big.w + x)] = src.at(x / kx, y / ky);
  Image out{dw, dh, std::vector<std::uint32_t>(static_cast<std::size_t>(dw * dh))};
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      const double u = std::max(0.0, (x + 0.5) * big.w / dw - 0.5);
      const double v = std::max(0.0, (y + 0.5) * big.h / dh - 0.5);
      const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
      const int x1 = std::min(x0 + 1, big.w - 1), y1 = std::min(y0 + 1, big.h - 1);
      const double fx = u - x0, fy = v - y0;
      std::uint32_t result = 0;
      for (int shift = 0; shift <= 24; shift += 8) {
        auto c = [&](int xx, int yy) { return static_cast<double>((big.at(xx, yy) >> shift) & 0xFF); };
        const double top = c(x0, y0) * (1 - fx) + c(x1, y0) * fx;
        const double bottom = c(x0, y1) * (1 - fx) + c(x1, y1) * fx;
        result |= static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
      }
      out.px[static_cast<std::size_t>(y * dw + x)] = result;
    }
  return out;
}

Image one_pass(const Image& src, int kx, int ky, int dw, int dh) {
  DrawPlan plan{};
  plan.source = {src.w, src.h};
  plan.dest = {0, 0, dw, dh};
  plan.scale_x = kx;
  plan.scale_y = ky;
  Image out{dw, dh, std::vector<std::uint32_t>(static_cast<std::size_t>(dw * dh))};
  scale_region(src.px.data(), src.w, sharp_taps(plan), 0, dw, 0, dh, out.px.data(), dw);
  return out;
}

int worst_channel_difference(const Image& a, const Image& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i)
    for (int shift = 0; shift <= 24; shift += 8)
      worst = std::max(
          worst, std::abs(static_cast<int>((a.px[i] >> shift) & 0xFF) - static_cast<int>((b.px[i] >> shift) & 0xFF)));
  return worst;
}

TEST(SharpScale, OnePassMatchesTheTwoStepsWithinRounding) {
  struct Case {
    int sw, sh, kx, ky, dw, dh;
  };
  const Case cases[] = {
      {640, 350, 2, 2, 909, 682},  // the default window on a 1280 × 1024 desktop
      {720, 400, 2, 3, 1280, 960},
      {7, 5, 3, 3, 20, 13},
      {7, 5, 1, 1, 4, 3},  // smaller than the source: scaled down only
  };
  for (const Case& c : cases) {
    const Image src = noise(c.sw, c.sh, 7u);
    // Two roundings (across, then down) against one: at most 2 apart.
    EXPECT_LE(worst_channel_difference(one_pass(src, c.kx, c.ky, c.dw, c.dh), two_steps(src, c.kx, c.ky, c.dw, c.dh)),
              2)
        << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
  }
}

TEST(SharpScale, AnExactMultipleIsPureNearestNeighbour) {
  const Image src = noise(7, 5, 11u);
  const Image out = one_pass(src, 3, 2, 21, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(out.at(x, y), src.at(x / 3, y / 2)) << x << "," << y;
}

TEST(SharpScale, FlatAreasKeepTheirColourExactly) {
  // Two colours side by side: every output pixel is one of them or, only where
  // the edge falls, a mix; away from the edge nothing changes.
  Image src{640, 350, std::vector<std::uint32_t>(640 * 350, 0xFFFF55u)};
  for (int y = 0; y < 350; ++y)
    for (int x = 320; x < 640; ++x) src.px[static_cast<std::size_t>(y * 640 + x)] = 0xAA5500u;
  const Image out = one_pass(src, 2, 2, 909, 682);
  for (int y = 0; y < 682; ++y) {
    for (int x = 0; x < 450; ++x) ASSERT_EQ(out.at(x, y), 0xFFFF55u) << x << "," << y;
    for (int x = 460; x < 909; ++x) ASSERT_EQ(out.at(x, y), 0xAA5500u) << x << "," << y;
  }
}

TEST(SharpScale, ARectangleIntoItsOwnBufferIsThatPartOfTheWholePicture) {
  const Image src = noise(640, 350, 5u);
  const Image whole = one_pass(src, 2, 2, 909, 682);
  DrawPlan plan{};
  plan.source = {640, 350};
  plan.dest = {0, 0, 909, 682};
  plan.scale_x = plan.scale_y = 2;
  const ScaleTaps taps = sharp_taps(plan);
  struct Case {
    int x0, x1, y0, y1;
  };
  // Inside; at the picture's corner; reaching past every edge (only the part
  // inside is written, at its place in the rectangle).
  for (const Case& c : {Case{101, 240, 37, 90}, Case{900, 909, 670, 682}, Case{-3, 912, -2, 684}}) {
    const int w = c.x1 - c.x0, h = c.y1 - c.y0;
    const std::uint32_t untouched = 0xDEADBEEFu;
    std::vector<std::uint32_t> region(static_cast<std::size_t>(w * h), untouched);
    scale_region_into(src.px.data(), 640, taps, c.x0, c.x1, c.y0, c.y1, region.data(), w);
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x) {
        const std::uint32_t got = region[static_cast<std::size_t>((y - c.y0) * w + (x - c.x0))];
        const bool inside = x >= 0 && x < 909 && y >= 0 && y < 682;
        ASSERT_EQ(got, inside ? whole.at(x, y) : untouched) << x << "," << y;
      }
  }
}

// Each channel of each output pixel is its taps' mix, across and then down,
// each mix (first × (256 − w) + second × w) / 256 rounded to nearest: to the
// bit, for rectangles of every width modulo four, starting anywhere, so that
// however many pixels are mixed at a time the picture comes out the same.
std::uint32_t mix_by_channel(std::uint32_t a, std::uint32_t b, int w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    const std::uint32_t c = (ca * static_cast<std::uint32_t>(256 - w) + cb * static_cast<std::uint32_t>(w) + 128) / 256;
    out |= c << shift;
  }
  return out;
}

// The output rectangle [x0, x1) × [y0, y1) of `src` scaled to dw × dh through
// multiples kx, ky, against its taps mixed pixel by pixel.
struct Region {
  int kx, ky, dw, dh;
  int x0, x1, y0, y1;
};
testing::AssertionResult each_pixel_is_its_taps(const Image& src, const Region& c) {
  DrawPlan plan{};
  plan.source = {src.w, src.h};
  plan.dest = {0, 0, c.dw, c.dh};
  plan.scale_x = c.kx;
  plan.scale_y = c.ky;
  const ScaleTaps taps = sharp_taps(plan);
  const auto across = [&](int x, int src_row) {
    const Tap& t = taps.columns[static_cast<std::size_t>(x)];
    return mix_by_channel(src.at(t.first, src_row), src.at(t.second, src_row), t.weight);
  };
  std::vector<std::uint32_t> out(static_cast<std::size_t>(c.dw * c.dh), 0u);
  scale_region(src.px.data(), src.w, taps, c.x0, c.x1, c.y0, c.y1, out.data(), c.dw);
  for (int y = c.y0; y < c.y1; ++y) {
    const Tap& r = taps.rows[static_cast<std::size_t>(y)];
    for (int x = c.x0; x < c.x1; ++x)
      if (const std::uint32_t want = mix_by_channel(across(x, r.first), across(x, r.second), r.weight);
          out[static_cast<std::size_t>(y * c.dw + x)] != want)
        return testing::AssertionFailure() << std::hex << out[static_cast<std::size_t>(y * c.dw + x)] << " for " << want
                                           << std::dec << " at " << x << "," << y << " of " << c.x0 << ".." << c.x1
                                           << " × " << c.y0 << ".." << c.y1 << " in " << c.dw << "x" << c.dh;
  }
  return testing::AssertionSuccess();
}

TEST(SharpScale, EachPixelIsItsTapsMixedAcrossThenDownToTheBit) {
  struct Case {
    int sw, sh;
    Region region;
  };
  // The whole picture and rectangles of each width modulo four, starting
  // anywhere; the small picture's last columns read its last source column.
  const Case cases[] = {
      {640, 350, {2, 2, 909, 682, 0, 909, 0, 682}},
      {640, 350, {2, 2, 909, 682, 3, 4, 10, 12}},
      {640, 350, {2, 2, 909, 682, 5, 7, 100, 131}},
      {640, 350, {2, 2, 909, 682, 250, 253, 9, 40}},
      {640, 350, {2, 2, 909, 682, 401, 433, 300, 333}},
      {640, 350, {2, 2, 909, 682, 902, 909, 675, 682}},
      {7, 5, {3, 3, 20, 13, 0, 20, 0, 13}},
      {7, 5, {3, 3, 20, 13, 9, 19, 2, 9}},
      {720, 400, {2, 3, 1280, 960, 1001, 1280, 900, 960}},
  };
  for (const Case& c : cases) EXPECT_TRUE(each_pixel_is_its_taps(noise(c.sw, c.sh, 3u), c.region));
}

// Runs of one colour are filled and rows alike are filtered once: where a run
// ends inside four columns, a row differs from the one above by one pixel, or
// the difference lies on the first or last column a rectangle reads or at the
// picture's edge, each pixel is still its taps' mix to the bit.
TEST(SharpScale, RunsAndRowsOfOneColourAreMixedAsAnyOther) {
  constexpr std::uint32_t kBoard = 0xAAAAAAu, kInk = 0x0000AAu;
  const auto flat = [&](int w, int h) {
    return Image{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), kBoard)};
  };
  const auto with_pixel = [](Image img, int x, int y, std::uint32_t v) {
    img.px[static_cast<std::size_t>(y * img.w + x)] = v;
    return img;
  };
  // Ink from column `from` on, in every row.
  const auto run_ending_at = [&](int from) {
    Image img = flat(640, 350);
    for (int y = 0; y < 350; ++y)
      for (int x = from; x < 640; ++x) img.px[static_cast<std::size_t>(y * 640 + x)] = kInk;
    return img;
  };
  const Region whole{2, 2, 909, 682, 0, 909, 0, 682};
  struct Case {
    const char* what;
    Image src;
    Region region;
  };
  const Case cases[] = {
      {"one colour", flat(640, 350), whole},
      {"a run ending at column 1", run_ending_at(1), whole},
      {"a run ending at column 2", run_ending_at(2), whole},
      {"a run ending at column 3", run_ending_at(3), whole},
      {"a run ending at column 321", run_ending_at(321), whole},
      {"a run ending at column 639", run_ending_at(639), whole},
      {"one pixel unlike, column 0 of row 1", with_pixel(flat(640, 350), 0, 1, kInk), whole},
      {"one pixel unlike, column 0 of row 0", with_pixel(flat(640, 350), 0, 0, kInk), whole},
      {"one pixel unlike, mid-row", with_pixel(flat(640, 350), 317, 200, kInk), whole},
      {"one pixel unlike, the last column", with_pixel(flat(640, 350), 639, 120, kInk), whole},
      {"one pixel unlike, the last row", with_pixel(flat(640, 350), 320, 349, kInk), whole},
      {"one pixel unlike, the last of all", with_pixel(flat(640, 350), 639, 349, kInk), whole},
      // Rectangles: the unlike pixel on the first and the last source column
      // they read, just outside them, and at the picture's right edge.
      {"the first column read", with_pixel(flat(640, 350), 70, 30, kInk), {2, 2, 909, 682, 100, 131, 50, 80}},
      {"the last column read", with_pixel(flat(640, 350), 92, 30, kInk), {2, 2, 909, 682, 100, 131, 50, 80}},
      {"left of what is read", with_pixel(flat(640, 350), 69, 30, kInk), {2, 2, 909, 682, 100, 131, 50, 80}},
      {"the right edge", with_pixel(flat(640, 350), 639, 30, kInk), {2, 2, 909, 682, 903, 909, 50, 80}},
      {"a small picture", with_pixel(flat(7, 5), 6, 2, kInk), {3, 3, 20, 13, 0, 20, 0, 13}},
      {"text, wider", with_pixel(flat(720, 400), 715, 399, kInk), {2, 3, 1280, 960, 0, 1280, 0, 960}},
  };
  for (const Case& c : cases) EXPECT_TRUE(each_pixel_is_its_taps(c.src, c.region)) << c.what;
}

// Taps put together by hand, without what sharp_taps(plan) makes with them
// for mixing four at a time, scale the same.
TEST(SharpScale, TapsWithoutTheirFoursScaleTheSame) {
  const Image src = noise(640, 350, 9u);
  DrawPlan plan{};
  plan.source = {640, 350};
  plan.dest = {0, 0, 909, 682};
  plan.scale_x = plan.scale_y = 2;
  const ScaleTaps made = sharp_taps(plan);
  const ScaleTaps bare{made.columns, made.rows, {}, {}, {}, {}};
  std::vector<std::uint32_t> a(909 * 682, 0u), b(909 * 682, 1u);
  scale_region(src.px.data(), 640, made, 0, 909, 0, 682, a.data(), 909);
  scale_region(src.px.data(), 640, bare, 0, 909, 0, 682, b.data(), 909);
  EXPECT_EQ(a, b);
}

TEST(OutputSpan, IsExactlyTheOutputsThatReadTheSourceRange) {
  const std::vector<Tap> taps = sharp_taps(640, 2, 909);
  const int ranges[][2] = {{0, 1}, {0, 640}, {100, 101}, {319, 321}, {639, 640}, {5, 5}};
  for (const auto& r : ranges) {
    int first = -1, last = -1;
    for (int d = 0; d < static_cast<int>(taps.size()); ++d) {
      const Tap& t = taps[static_cast<std::size_t>(d)];
      const bool reads = (t.first >= r[0] && t.first < r[1]) || (t.weight != 0 && t.second >= r[0] && t.second < r[1]);
      if (reads && first < 0) first = d;
      if (reads) last = d + 1;
    }
    const Span span = output_span(taps, r[0], r[1]);
    if (first < 0) {
      EXPECT_EQ(span.first, span.last) << r[0] << ".." << r[1];
    } else {
      EXPECT_EQ(span, (Span{first, last})) << r[0] << ".." << r[1];
    }
  }
}

// The looked-up spans are the searched ones, for every source range, at the
// sizes the hosts scale to and smaller than the source.
TEST(OutputSpan, LookedUpIsSearched) {
  struct Case {
    int source_px, scale, dest_px;
  };
  const Case cases[] = {{640, 2, 909}, {350, 2, 682}, {640, 3, 1920}, {350, 5, 1440},
                        {400, 3, 960}, {640, 1, 300}, {7, 3, 20},     {5, 1, 3}};
  for (const Case& c : cases) {
    const std::vector<Tap> taps = sharp_taps(c.source_px, c.scale, c.dest_px);
    const SpanIndex index = span_index(taps, c.source_px);
    for (int s0 = -1; s0 <= c.source_px + 1; ++s0)
      for (int s1 = s0; s1 <= c.source_px + 1; ++s1)
        ASSERT_EQ(index.of(s0, s1), output_span(taps, s0, s1))
            << s0 << ".." << s1 << " of " << c.source_px << " x" << c.scale << " to " << c.dest_px;
  }
}

// Scaling only what reads a change gives the picture of the changed source
// whole, to the bit; what it hands over holds every pixel it wrote and only
// those, and every pixel that reads a changed one.
struct Changed {
  const char* what;
  int sw, sh, kx, ky, dw, dh;
  // Areas whose pixels change: each an arrow (the pointer's shape: a
  // triangle against its left edge) when `arrow`, else the whole rectangle.
  std::vector<Rect> areas;
  bool arrow = true;
};

testing::AssertionResult scaled_as_changed(const Changed& c) {
  // A board with a noisy block: rows alike and rows unlike.
  Image before = noise(c.sw, c.sh, 17u);
  for (int y = 0; y < c.sh; ++y)
    for (int x = 0; x < c.sw; ++x)
      if (y < c.sh / 3 || x > c.sw * 2 / 3) before.px[static_cast<std::size_t>(y * c.sw + x)] = 0xAAAAAAu;
  Image after = before;
  for (const Rect& a : c.areas)
    for (int y = a.y_px; y < a.y_px + a.height_px; ++y)
      for (int x = a.x_px; x < a.x_px + a.width_px; ++x)
        if (!c.arrow || (x - a.x_px) * a.height_px <= (y - a.y_px + 1) * a.width_px)
          after.px[static_cast<std::size_t>(y * c.sw + x)] ^= 0xFFFFFFu;
  // Each row's changed columns, from its first difference to its last.
  std::vector<Span> changed(static_cast<std::size_t>(c.sh));
  Span rows{};
  for (int y = 0; y < c.sh; ++y) {
    Span& r = changed[static_cast<std::size_t>(y)];
    for (int x = 0; x < c.sw; ++x)
      if (before.at(x, y) != after.at(x, y)) r = r.empty() ? Span{x, x + 1} : Span{r.first, x + 1};
    if (!r.empty()) rows = rows.empty() ? Span{y, y + 1} : Span{rows.first, y + 1};
  }
  DrawPlan plan{};
  plan.source = {c.sw, c.sh};
  plan.dest = {0, 0, c.dw, c.dh};
  plan.scale_x = c.kx;
  plan.scale_y = c.ky;
  const ScaleTaps taps = sharp_taps(plan);
  const std::size_t count = static_cast<std::size_t>(c.dw) * static_cast<std::size_t>(c.dh);
  std::vector<std::uint32_t> old_picture(count), new_picture(count);
  scale_region(before.px.data(), c.sw, taps, 0, c.dw, 0, c.dh, old_picture.data(), c.dw);
  scale_region(after.px.data(), c.sw, taps, 0, c.dw, 0, c.dh, new_picture.data(), c.dw);
  std::vector<std::uint32_t> got = old_picture;
  std::vector<Rect> handed;
  scale_changed(after.px.data(), c.sw, taps, changed, rows, got.data(), c.dw, handed);
  if (got != new_picture) return testing::AssertionFailure() << c.what << ": not the changed source's picture";
  // Again into a picture of one value: what is written.
  constexpr std::uint32_t kUnwritten = 0x5A5A5A5Au;
  std::vector<std::uint32_t> written(count, kUnwritten);
  std::vector<Rect> again;
  scale_changed(after.px.data(), c.sw, taps, changed, rows, written.data(), c.dw, again);
  if (again != handed) return testing::AssertionFailure() << c.what << ": handed otherwise the second time";
  const auto in_handed = [&](int x, int y) {
    int holding = 0;
    for (const Rect& r : handed)
      if (x >= r.x_px && x < r.x_px + r.width_px && y >= r.y_px && y < r.y_px + r.height_px) ++holding;
    return holding;
  };
  for (int y = 0; y < c.dh; ++y) {
    const Tap& r = taps.rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < c.dw; ++x) {
      const Tap& t = taps.columns[static_cast<std::size_t>(x)];
      bool reads_change = false;
      for (const int sy : {r.first, r.second})
        for (const int sx : {t.first, t.second}) reads_change = reads_change || before.at(sx, sy) != after.at(sx, sy);
      const std::size_t at = static_cast<std::size_t>(y * c.dw + x);
      const bool was_written = written[at] != kUnwritten;
      const int holding = in_handed(x, y);
      if (holding > 1) return testing::AssertionFailure() << c.what << ": " << x << "," << y << " handed twice";
      if (was_written && holding == 0)
        return testing::AssertionFailure() << c.what << ": " << x << "," << y << " written, not handed";
      if (reads_change && !was_written)
        return testing::AssertionFailure() << c.what << ": " << x << "," << y << " reads a change, not written";
    }
  }
  return testing::AssertionSuccess();
}

TEST(ScaleChanged, IsTheChangedSourceScaledWhole) {
  // The pointer's old and new places overlapping, apart, and at each edge;
  // a rectangle; at the sizes the hosts scale to and smaller than the source.
  const Changed cases[] = {
      {"a move", 640, 350, 2, 2, 909, 682, {{150, 100, 13, 18}, {160, 106, 13, 18}}},
      {"a move among rows alike", 640, 350, 2, 2, 909, 682, {{500, 10, 20, 27}, {493, 16, 20, 27}}},
      {"two places far apart", 640, 350, 2, 2, 909, 682, {{3, 5, 13, 18}, {600, 300, 13, 18}}},
      {"the top left corner", 640, 350, 2, 2, 909, 682, {{0, 0, 13, 18}}},
      {"the bottom right corner", 640, 350, 2, 2, 909, 682, {{627, 332, 13, 18}}},
      {"one pixel", 640, 350, 2, 2, 909, 682, {{321, 177, 1, 1}}, false},
      {"a band", 640, 350, 2, 2, 909, 682, {{40, 96, 300, 40}}, false},
      {"a large window", 640, 350, 3, 5, 1920, 1440, {{150, 100, 20, 27}, {160, 106, 20, 27}}},
      {"a large window's corner", 640, 350, 3, 5, 1920, 1440, {{620, 323, 20, 27}}},
      {"smaller than the source", 640, 350, 1, 1, 400, 300, {{150, 100, 20, 27}, {157, 102, 20, 27}}},
      {"text", 720, 400, 2, 3, 1280, 960, {{64, 32, 80, 16}, {8, 384, 16, 16}}, false},
      {"a small picture", 7, 5, 3, 3, 20, 13, {{1, 1, 3, 3}, {5, 3, 2, 2}}},
      // Widths no multiple of eight, and changes ending on the picture's
      // last columns and starting on each column of eight.
      {"an odd width", 640, 350, 2, 3, 1003, 752, {{630, 100, 10, 27}, {625, 103, 15, 27}}},
      {"the last columns", 640, 350, 2, 2, 909, 682, {{636, 40, 4, 30}}, false},
      {"each start of eight",
       640,
       350,
       2,
       2,
       909,
       682,
       {{8, 10, 1, 3},
        {17, 20, 2, 3},
        {26, 30, 3, 3},
        {35, 40, 5, 3},
        {44, 50, 7, 3},
        {53, 60, 9, 3},
        {62, 70, 11, 3},
        {71, 80, 13, 3}},
       false},
  };
  // With the processor's wide vectors and without: each against the whole
  // picture scaled the plain way.
  const bool wide = wide_vectors();
  for (const bool use : {false, true}) {
    use_wide_vectors(use);
    for (const Changed& c : cases) EXPECT_TRUE(scaled_as_changed(c)) << (use && wide ? "wide" : "plain");
  }
  use_wide_vectors(true);
}

// Taps put together by hand get what the scaler needs made for them.
TEST(ScaleChanged, TapsWithoutTheirIndexesScaleTheSame) {
  DrawPlan plan{};
  plan.source = {640, 350};
  plan.dest = {0, 0, 909, 682};
  plan.scale_x = plan.scale_y = 2;
  const ScaleTaps made = sharp_taps(plan);
  const ScaleTaps bare{made.columns, made.rows, {}, {}, {}, {}};
  const Image src = noise(640, 350, 23u);
  std::vector<Span> changed(350);
  for (int y = 40; y < 70; ++y) changed[static_cast<std::size_t>(y)] = {100 + y, 130 + y};
  std::vector<std::uint32_t> a(909 * 682, 0u), b(909 * 682, 0u);
  std::vector<Rect> handed_a, handed_b;
  scale_changed(src.px.data(), 640, made, changed, {40, 70}, a.data(), 909, handed_a);
  scale_changed(src.px.data(), 640, bare, changed, {40, 70}, b.data(), 909, handed_b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(handed_a, handed_b);
  EXPECT_FALSE(handed_a.empty());
}

}  // namespace
}  // namespace hosts::picture
