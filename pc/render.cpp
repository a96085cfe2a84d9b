// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/render.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "pc/machine.h"

namespace pc {

namespace {

void convert_scalar(const std::uint8_t* src, std::size_t n, const std::uint32_t* lut, std::uint32_t* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = lut[src[i] & 15];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The palette as one byte shuffle per colour channel.
struct ChannelTables {
  __m128i b, g, r;
};

__attribute__((target("ssse3"))) ChannelTables channel_tables(const std::uint32_t* lut) {
  alignas(16) std::uint8_t b[16], g[16], r[16];
  for (int i = 0; i < 16; ++i) {
    b[i] = static_cast<std::uint8_t>(lut[i]);
    g[i] = static_cast<std::uint8_t>(lut[i] >> 8);
    r[i] = static_cast<std::uint8_t>(lut[i] >> 16);
  }
  return {_mm_load_si128(reinterpret_cast<const __m128i*>(b)), _mm_load_si128(reinterpret_cast<const __m128i*>(g)),
          _mm_load_si128(reinterpret_cast<const __m128i*>(r))};
}

// Sixteen pixels: the shuffles look the entries up, and unpacking interleaves
// the channels into 32-bit pixels.
__attribute__((target("ssse3"), always_inline)) inline void convert16(const std::uint8_t* src, const ChannelTables& t,
                                                                      std::uint32_t* out) {
  const __m128i e = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), _mm_set1_epi8(0x0F));
  const __m128i vb = _mm_shuffle_epi8(t.b, e);
  const __m128i vg = _mm_shuffle_epi8(t.g, e);
  const __m128i vr = _mm_shuffle_epi8(t.r, e);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bg_lo = _mm_unpacklo_epi8(vb, vg), bg_hi = _mm_unpackhi_epi8(vb, vg);
  const __m128i r0_lo = _mm_unpacklo_epi8(vr, zero), r0_hi = _mm_unpackhi_epi8(vr, zero);
  auto* o = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(bg_lo, r0_lo));
  _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bg_lo, r0_lo));
  _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bg_hi, r0_hi));
  _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bg_hi, r0_hi));
}

// `rows` runs of n entries, src_stride apart, into runs out_stride apart;
// the last sixteen of a run no multiple of sixteen overlap the sixteen before,
// which gives the same pixels again.
__attribute__((target("ssse3"))) void convert_ssse3(const std::uint8_t* src, std::size_t src_stride, std::size_t n,
                                                    std::size_t rows, const std::uint32_t* lut, std::uint32_t* out,
                                                    std::size_t out_stride) {
  const ChannelTables t = channel_tables(lut);
  for (std::size_t y = 0; y < rows; ++y, src += src_stride, out += out_stride) {
    if (n < 16) {
      convert_scalar(src, n, lut, out);
      continue;
    }
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) convert16(src + i, t, out + i);
    if (i < n) convert16(src + n - 16, t, out + n - 16);
  }
}

// Runs of a frame, eight entries at a time: each picks its pixels out of the
// palette's two halves by its low three bits and between them by the fourth
// (the last eight of a run overlapping the eight before, a run shorter than
// eight converted as the eight of its row that hold it, as near its start as
// the row allows).
__attribute__((target("avx2"))) void convert_runs_avx2(const std::uint8_t* frame, std::size_t row_n,
                                                       const EntryRun* runs, std::size_t count,
                                                       const std::uint32_t* lut, std::uint32_t* out) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lut));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lut + 8));
  for (const EntryRun* r = runs; r != runs + count; ++r) {
    std::size_t first = r->first, n = r->n;
    if (n < 8) {
      first = std::min(first, row_n - 8);
      n = 8;
    }
    const std::uint8_t* src = frame + r->row_at + first;
    std::uint32_t* o = out + r->row_at + first;
    const auto eight = [&](std::size_t at) __attribute__((target("avx2"), always_inline)) {
      const __m256i e = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + at)));
      const __m256 from_low = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(low, e));
      const __m256 from_high = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(high, e));
      // Bit 3 of each entry moved to the sign bit, which the blend reads.
      const __m256 upper = _mm256_castsi256_ps(_mm256_slli_epi32(e, 28));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + at),
                          _mm256_castps_si256(_mm256_blendv_ps(from_low, from_high, upper)));
    };
    for (std::size_t i = 0; i + 8 < n; i += 8) eight(i);
    eight(n - 8);
  }
}

bool has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool has_ssse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

}  // namespace

namespace {

void convert(const std::uint8_t* src, std::size_t src_stride, std::size_t n, std::size_t rows, const std::uint32_t* lut,
             std::uint32_t* out, std::size_t out_stride) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (has_ssse3()) {
    convert_ssse3(src, src_stride, n, rows, lut, out, out_stride);
    return;
  }
#endif
  for (std::size_t y = 0; y < rows; ++y) convert_scalar(src + y * src_stride, n, lut, out + y * out_stride);
}

// The palette's pixels, kept for the palette they were made from: a pointer
// move renders a few small regions, each through the same palette, and
// looking each colour up again cost as much as rendering them.
struct PalettePixels {
  std::array<std::uint8_t, 16> made_from{};
  bool any = false;
  std::array<std::uint32_t, 16> lut{};
};

const PalettePixels& palette_pixels(const Machine& m) {
  static PalettePixels p;
  if (!p.any || p.made_from != m.gfx.palette.colors) {
    for (std::size_t i = 0; i < 16; ++i) p.lut[i] = ega_rgb(m.gfx.palette.colors[i]);
    p.made_from = m.gfx.palette.colors;
    p.any = true;
  }
  return p;
}

void palette_lut(const Machine& m, std::uint32_t* lut) {
  const PalettePixels& p = palette_pixels(m);
  std::copy(p.lut.begin(), p.lut.end(), lut);
}

}  // namespace

void render_graphics(const Machine& m, std::uint32_t* out) {
  std::uint32_t lut[16];
  palette_lut(m, lut);
  convert(m.gfx.pixels.data(), 0, m.gfx.pixels.size(), 1, lut, out, 0);
}

void render_graphics_region(const Machine& m, std::uint32_t* out, int top, int bottom, int left, int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenHeightPx);
  right = std::min(right, kScreenWidthPx);
  if (top >= bottom || left >= right) return;
  std::uint32_t lut[16];
  palette_lut(m, lut);
  const auto at = [](int y, int x) {
    return static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x);
  };
  if (left == 0 && right == kScreenWidthPx) {  // whole rows lie end to end
    convert(m.gfx.pixels.data() + at(top, 0), 0, at(bottom, 0) - at(top, 0), 1, lut, out + at(top, 0), 0);
    return;
  }
  convert(m.gfx.pixels.data() + at(top, left), kScreenWidthPx, static_cast<std::size_t>(right - left),
          static_cast<std::size_t>(bottom - top), lut, out + at(top, left), kScreenWidthPx);
}

PaletteRuns::PaletteRuns(const Machine& m) {
  const PalettePixels& p = palette_pixels(m);
  std::copy(p.lut.begin(), p.lut.end(), lut_);
}

void PaletteRuns::convert_runs(const std::uint8_t* frame, [[maybe_unused]] std::size_t row_n, const EntryRun* runs,
                               std::size_t count, std::uint32_t* out) const {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (row_n >= 8 && has_avx2()) {
    convert_runs_avx2(frame, row_n, runs, count, lut_, out);
    return;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = runs[i].row_at + runs[i].first;
    convert_scalar(frame + at, runs[i].n, lut_, out + at);
  }
}

void render_text_cell(std::uint8_t ch, std::uint8_t attr, bool blink_on, std::uint32_t* cell, int stride_px) {
  const std::uint32_t fg = text_rgb(attr & 15);
  const std::uint32_t bg = text_rgb((attr >> 4) & 7);
  const bool hidden = (attr & 0x80) != 0 && !blink_on;
  // Line-drawing characters repeat their 8th column into the 9th so they join.
  const bool line_char = ch >= 0xC0 && ch <= 0xDF;
  const std::uint8_t* glyph = font8x16[ch];
  for (int r = 0; r < kTextCellHeightPx; ++r) {
    const unsigned bits = hidden ? 0u : glyph[r];
    std::uint32_t* row = cell + static_cast<std::ptrdiff_t>(r) * stride_px;
    for (int c = 0; c < 8; ++c) row[c] = (bits & (0x80u >> c)) ? fg : bg;
    row[8] = (line_char && (bits & 1u)) ? fg : bg;
  }
}

void render_text_row(const Machine& m, std::uint32_t* out, int row, bool blink_on, bool cursor_on) {
  if (row < 0 || row >= kTextRows) return;
  const TextState& t = m.text;
  std::uint32_t* top = out + static_cast<std::ptrdiff_t>(row) * kTextCellHeightPx * kTextWidthPx;
  for (int col = 0; col < kTextCols; ++col) {
    const std::uint8_t* c =
        t.cells.data() + (static_cast<std::size_t>(row) * kTextCols + static_cast<std::size_t>(col)) * 2;
    render_text_cell(c[0], c[1], blink_on, top + col * kTextCellWidthPx, kTextWidthPx);
  }
  if (cursor_on && !t.cursor_hidden() && t.cursor_row == row && t.cursor_col >= 0 && t.cursor_col < kTextCols) {
    // The cursor's scan lines are given for an 8-line cell; this cell has 16.
    const std::uint8_t attr =
        t.cells[(static_cast<std::size_t>(row) * kTextCols + static_cast<std::size_t>(t.cursor_col)) * 2 + 1];
    const std::uint32_t fg = text_rgb(attr & 15);
    const int first = (t.cursor_start & 0x1F) * 2;
    const int last = std::min((t.cursor_end & 0x1F) * 2 + 1, kTextCellHeightPx - 1);
    for (int r = first; r <= last; ++r) {
      std::uint32_t* p = top + static_cast<std::ptrdiff_t>(r) * kTextWidthPx + t.cursor_col * kTextCellWidthPx;
      for (int c = 0; c < kTextCellWidthPx; ++c) p[c] = fg;
    }
  }
}

void render_text(const Machine& m, std::uint32_t* out, bool blink_on, bool cursor_on) {
  for (int row = 0; row < kTextRows; ++row) render_text_row(m, out, row, blink_on, cursor_on);
}

}  // namespace pc
