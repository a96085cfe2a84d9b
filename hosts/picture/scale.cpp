#include "hosts/picture/scale.h"

#include <algorithm>

namespace pc::picture {

namespace {

// (a × (256 − w) + b × w) / 256 rounded, per 8-bit channel of the word (all
// four: a pixel in 0xAABBGGRR order keeps its alpha); exact when a == b.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t lanes02 = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t lanes13 = (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
  return lanes02 | lanes13;
}

}  // namespace

std::vector<Tap> sharp_taps(int source_px, int scale, int dest_px) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(dest_px, 0)));
  if (source_px <= 0 || scale <= 0 || dest_px <= 0) return taps;
  const std::int64_t enlarged = static_cast<std::int64_t>(source_px) * scale;
  for (int d = 0; d < dest_px; ++d) {
    // Sample position in the enlarged image, in 256ths (rounded):
    // ((2d + 1) × E / 2D) − 1/2.
    const std::int64_t den = 2 * static_cast<std::int64_t>(dest_px);
    const std::int64_t pos = (static_cast<std::int64_t>(2 * d + 1) * enlarged * 256 + den / 2) / den - 128;
    std::int64_t j0 = pos >= 0 ? pos / 256 : -1;
    int weight = static_cast<int>(pos - j0 * 256);
    if (j0 < 0) {
      j0 = 0;
      weight = 0;
    }
    std::int64_t j1 = std::min(j0 + 1, enlarged - 1);
    Tap& t = taps[static_cast<std::size_t>(d)];
    t.first = static_cast<int>(j0 / scale);
    t.second = static_cast<int>(j1 / scale);
    t.weight = t.first == t.second ? 0 : weight;
    if (t.weight == 0) t.second = t.first;
  }
  return taps;
}

ScaleTaps sharp_taps(const DrawPlan& plan) {
  return {sharp_taps(plan.source.width_px, plan.scale_x, plan.dest.width_px),
          sharp_taps(plan.source.height_px, plan.scale_y, plan.dest.height_px)};
}

namespace {

// Output pixels [x0, x1) × [y0, y1), inside the picture, into `region`, which
// points at output pixel (x0, y0).
void scale_inside(const std::uint32_t* source, int source_width_px, const ScaleTaps& taps, int x0, int x1, int y0,
                  int y1, std::uint32_t* region, int region_stride_px) {
  const auto width = static_cast<std::size_t>(x1 - x0);
  // Source rows filtered across, kept while successive output rows read them;
  // each is filled before it is read. Kept from call to call (a host scales on
  // its one thread): a pointer move scales two small rectangles, and allocating
  // for them cost more than that.
  static std::vector<std::uint32_t> across_a, across_b;
  if (across_a.size() < width) {
    across_a.resize(width);
    across_b.resize(width);
  }
  int row_a = -1, row_b = -1;
  auto filter_across = [&](int src_row, std::vector<std::uint32_t>& into) {
    const std::uint32_t* s = source + static_cast<std::ptrdiff_t>(src_row) * source_width_px;
    for (std::size_t i = 0; i < width; ++i) {
      const Tap& c = taps.columns[static_cast<std::size_t>(x0) + i];
      into[i] = c.weight == 0 ? s[c.first] : mix(s[c.first], s[c.second], static_cast<std::uint32_t>(c.weight));
    }
  };
  auto row_of = [&](int src_row) -> const std::vector<std::uint32_t>& {
    if (src_row == row_a) return across_a;
    if (src_row == row_b) return across_b;
    // Rows only move down: the older of the two kept rows gives way.
    if (row_a < row_b) {
      filter_across(src_row, across_a);
      row_a = src_row;
      return across_a;
    }
    filter_across(src_row, across_b);
    row_b = src_row;
    return across_b;
  };
  for (int y = y0; y < y1; ++y) {
    const Tap& r = taps.rows[static_cast<std::size_t>(y)];
    std::uint32_t* o = region + static_cast<std::ptrdiff_t>(y - y0) * region_stride_px;
    const std::vector<std::uint32_t>& top = row_of(r.first);
    if (r.weight == 0) {
      std::copy_n(top.begin(), width, o);
      continue;
    }
    const std::vector<std::uint32_t>& bottom = row_of(r.second);
    const auto w = static_cast<std::uint32_t>(r.weight);
    for (std::size_t i = 0; i < width; ++i) o[i] = mix(top[i], bottom[i], w);
  }
}

// [x0, x1) × [y0, y1) clipped to the picture; false when nothing is left.
bool clip(const ScaleTaps& taps, int& x0, int& x1, int& y0, int& y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, static_cast<int>(taps.columns.size()));
  y1 = std::min(y1, static_cast<int>(taps.rows.size()));
  return x0 < x1 && y0 < y1;
}

}  // namespace

void scale_region(const std::uint32_t* source, int source_width_px, const ScaleTaps& taps, int x0, int x1, int y0,
                  int y1, std::uint32_t* out, int out_stride_px) {
  if (!clip(taps, x0, x1, y0, y1)) return;
  scale_inside(source, source_width_px, taps, x0, x1, y0, y1,
               out + static_cast<std::ptrdiff_t>(y0) * out_stride_px + x0, out_stride_px);
}

void scale_region_into(const std::uint32_t* source, int source_width_px, const ScaleTaps& taps, int x0, int x1, int y0,
                       int y1, std::uint32_t* region, int region_stride_px) {
  const int want_x0 = x0, want_y0 = y0;
  if (!clip(taps, x0, x1, y0, y1)) return;
  scale_inside(source, source_width_px, taps, x0, x1, y0, y1,
               region + static_cast<std::ptrdiff_t>(y0 - want_y0) * region_stride_px + (x0 - want_x0),
               region_stride_px);
}

Span output_span(const std::vector<Tap>& taps, int s0, int s1) {
  // Taps never move backwards, so the outputs that read [s0, s1) are one run.
  const auto reads_after = [](const Tap& t, int s) { return t.second < s; };
  const auto first = std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return reads_after(t, s0); });
  const auto last = std::partition_point(first, taps.end(), [&](const Tap& t) { return t.first < s1; });
  return {static_cast<int>(first - taps.begin()), static_cast<int>(last - taps.begin())};
}

}  // namespace pc::picture
