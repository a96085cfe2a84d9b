// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/picture/scale.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PICTURE_WIDE_VECTORS 1
#endif

namespace hosts::picture {

namespace {

// (a × (256 − w) + b × w) / 256 rounded, per 8-bit channel of the word (all
// four: a pixel in 0xAABBGGRR order keeps its alpha); exact when a == b.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t lanes02 = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t lanes13 = (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
  return lanes02 | lanes13;
}

#if defined(__SSE2__)
// Four pixels mixed as mix() mixes one, each channel in a 16-bit lane:
// a × (256 − w) + b × w + 128 is at most 255 × 256 + 128, so no lane overflows
// and the result is mix()'s to the bit. `w_lo` holds the weights of pixels 0
// and 1 (four lanes each), `w_hi` those of pixels 2 and 3.
inline __m128i mix4(__m128i a, __m128i b, __m128i w_lo, __m128i w_hi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i whole = _mm_set1_epi16(256);
  const __m128i half = _mm_set1_epi16(128);
  const auto lanes = [&](__m128i a16, __m128i b16, __m128i w) {
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a16, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(b16, w));
    return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
  };
  return _mm_packus_epi16(lanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w_lo),
                          lanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w_hi));
}

inline __m128i load4(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store4(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline int lane(std::uint32_t v) { return static_cast<int>(v); }
#endif

// o[i] = mix(a[i], b[i], w) for i < n. Where four pixels of the two rows are
// alike (a text row's background, a run of one colour) the mix is the pixels
// themselves, and they are copied.
void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, std::uint32_t* o, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i wv = _mm_set1_epi16(static_cast<short>(w));
  const auto four = [&](std::size_t at) {
    const __m128i av = load4(a + at), bv = load4(b + at);
    store4(o + at, _mm_movemask_epi8(_mm_cmpeq_epi32(av, bv)) == 0xFFFF ? av : mix4(av, bv, wv, wv));
  };
  if (n >= 4) {
    for (; i + 4 <= n; i += 4) four(i);
    if (i < n) four(n - 4);  // the last four again, overlapping: the same pixels
    return;
  }
#endif
  for (; i < n; ++i) o[i] = mix(a[i], b[i], w);
}

#if defined(__SSE2__)
inline __m128i load2(const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// What filter_four reads of ColumnFours, from the first column of a row on,
// held in locals: a store of pixels may alias anything, and through the
// vectors each pointer would be read again at every four.
struct FoursFrom {
  const std::uint64_t* lanes;
  const std::uint8_t* side_by_side;
  const std::uint16_t* run_mask;
};

// Output columns i .. i + 3 of source row `s` through `c` (those columns'
// taps) and `f`.
[[gnu::always_inline]] inline __m128i filter_four(const std::uint32_t* s, const Tap* c, const FoursFrom& f,
                                                  std::size_t i) {
  if (const unsigned mask = f.run_mask[i]; mask != 0) {
    // A run of one colour: mixing it gives it back.
    const __m128i run = load4(s + c[0].first);
    const __m128i first = _mm_shuffle_epi32(run, 0);
    if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(run, first))) & mask) == mask) return first;
  }
  __m128i a, b;
  if (f.side_by_side[i] != 0) {
    // first0 second0 first1 second1 | first2 second2 first3 second3, taken apart.
    const __m128 t0 = _mm_castsi128_ps(_mm_unpacklo_epi64(load2(s + c[0].first), load2(s + c[1].first)));
    const __m128 t1 = _mm_castsi128_ps(_mm_unpacklo_epi64(load2(s + c[2].first), load2(s + c[3].first)));
    a = _mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)));
    b = _mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)));
  } else {
    a = _mm_setr_epi32(lane(s[c[0].first]), lane(s[c[1].first]), lane(s[c[2].first]), lane(s[c[3].first]));
    b = _mm_setr_epi32(lane(s[c[0].second]), lane(s[c[1].second]), lane(s[c[2].second]), lane(s[c[3].second]));
  }
  const auto* lanes = reinterpret_cast<const __m128i*>(f.lanes + i);
  return mix4(a, b, _mm_loadu_si128(lanes), _mm_loadu_si128(lanes + 1));
}
#endif

// Source row `s` filtered across: into[i] from output column x0 + i, through
// its tap in `columns` (with SSE2, four at a time through `fours`; the last
// four of a row whose width is no multiple of four overlap the four before,
// which gives the same pixels again).
void filter_row(const std::uint32_t* s, const std::vector<Tap>& columns, [[maybe_unused]] const ColumnFours& fours,
                std::size_t x0, std::uint32_t* into, std::size_t n) {
  const Tap* c = columns.data() + x0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 4) {
    const FoursFrom f{fours.lanes.data() + x0, fours.side_by_side.data() + x0, fours.run_mask.data() + x0};
    for (; i + 4 <= n; i += 4) store4(into + i, filter_four(s, c + i, f, i));
    if (i < n) store4(into + n - 4, filter_four(s, c + n - 4, f, n - 4));
    return;
  }
#endif
  for (; i < n; ++i)
    into[i] =
        c[i].weight == 0 ? s[c[i].first] : mix(s[c[i].first], s[c[i].second], static_cast<std::uint32_t>(c[i].weight));
}

#if defined(PICTURE_WIDE_VECTORS)
// Eight pixels mixed as mix() mixes one, each channel in a 16-bit lane, as
// a × 256 + (b − a) × w + 128: that is a × (256 − w) + b × w + 128, at most
// 255 × 256 + 128, so the lanes' arithmetic modulo 2^16 gives it exactly.
// `w_low` holds the weights of pixels 0, 1, 4 and 5 (four lanes each),
// `w_high` those of 2, 3, 6 and 7.
// One half of mix8: four pixels' channels in 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i mix8_lanes(__m256i a16, __m256i b16, __m256i w) {
  const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(a16, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b16, a16), w));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

__attribute__((target("avx2"), always_inline)) inline __m256i mix8(__m256i a, __m256i b, __m256i w_low,
                                                                   __m256i w_high) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packus_epi16(mix8_lanes(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), w_low),
                             mix8_lanes(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), w_high));
}

__attribute__((target("avx2"), always_inline)) inline __m256i load8(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Columns [x0, x1) of source row `s` filtered one by one, into[x] for each.
void filter_one_by_one(const std::uint32_t* s, const Tap* c, int x0, int x1, std::uint32_t* into) {
  for (int x = x0; x < x1; ++x)
    into[x] =
        c[x].weight == 0 ? s[c[x].first] : mix(s[c[x].first], s[c[x].second], static_cast<std::uint32_t>(c[x].weight));
}

// Eight output columns from `eight`, whose pixels all lie in the eight from
// its base, into o[0, 8).
__attribute__((target("avx2"), always_inline)) inline void filter_eight(const std::uint32_t* s,
                                                                        const ColumnEights::Eight& eight,
                                                                        std::uint32_t* o) {
  const __m256i v = load8(s + eight.base);
  const __m256i a = _mm256_permutevar8x32_epi32(v, load8(eight.first));
  const __m256i b = _mm256_permutevar8x32_epi32(v, load8(eight.second));
  // Where each column's two pixels are alike, the mix is the first.
  const bool alike = _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), alike ? a : mix8(a, b, load8(eight.low), load8(eight.high)));
}

// Source row `s` filtered across for output columns [x0, x1), eight at a time
// from the multiple of eight at or below x0: into[x] for each column x
// filtered, up to the multiple of eight at or above x1 (at most the picture's
// width rounded up to eight).
__attribute__((target("avx2"), always_inline)) inline void filter_row_wide(const std::uint32_t* s, const Tap* c,
                                                                           int width, const ColumnEights& eights,
                                                                           int x0, int x1, std::uint32_t* into) {
  const int g0 = x0 >> 3, g1 = (x1 + 7) >> 3;
  // Up to the first group that is not whole, with no look at each.
  const int whole_end = std::min(g1, std::max(g0, eights.whole_until));
  const ColumnEights::Eight* e = eights.eights.data();
  for (int g = g0; g < whole_end; ++g) filter_eight(s, e[g], into + g * 8);
  for (int g = whole_end; g < g1; ++g) {
    if (e[g].whole)
      filter_eight(s, e[g], into + g * 8);
    else
      filter_one_by_one(s, c, g * 8, std::min(g * 8 + 8, width), into);
  }
}

// The first n (0..8) of eight 32-bit lanes set.
__attribute__((target("avx2"), always_inline)) inline __m256i first_lanes(std::size_t n) {
  static constexpr std::int32_t kOnes[16] = {-1, -1, -1, -1, -1, -1, -1, -1};
  return load8(kOnes + 8 - n);
}

// a[0, n) copied into o, eight at a time (the last eight overlapping; fewer
// than eight through a mask).
__attribute__((target("avx2"), always_inline)) inline void copy_wide(const std::uint32_t* a, std::uint32_t* o,
                                                                     std::size_t n) {
  if (n < 8) {
    const __m256i mask = first_lanes(n);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(o), mask,
                           _mm256_maskload_epi32(reinterpret_cast<const int*>(a), mask));
    return;
  }
  for (std::size_t i = 0; i + 8 < n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i), load8(a + i));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + n - 8), load8(a + n - 8));
}

// mix_rows() eight at a time (the last eight of a run no multiple of eight
// overlapping the eight before, which gives the same pixels again; fewer than
// eight through a mask).
__attribute__((target("avx2"), always_inline)) inline void mix_rows_wide(const std::uint32_t* a, const std::uint32_t* b,
                                                                         std::uint32_t w, std::uint32_t* o,
                                                                         std::size_t n) {
  const __m256i wv = _mm256_set1_epi16(static_cast<short>(w));
  if (n < 8) {
    const __m256i mask = first_lanes(n);
    const __m256i av = _mm256_maskload_epi32(reinterpret_cast<const int*>(a), mask);
    const __m256i bv = _mm256_maskload_epi32(reinterpret_cast<const int*>(b), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(o), mask, mix8(av, bv, wv, wv));
    return;
  }
  const auto eight = [](const std::uint32_t* ap, const std::uint32_t* bp, __m256i wv8, std::uint32_t* op)
      __attribute__((target("avx2"), always_inline)) {
    const __m256i av = load8(ap), bv = load8(bp);
    const bool alike = _mm256_movemask_epi8(_mm256_cmpeq_epi32(av, bv)) == -1;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(op), alike ? av : mix8(av, bv, wv8, wv8));
  };
  for (std::size_t i = 0; i + 8 < n; i += 8) eight(a + i, b + i, wv, o + i);
  eight(a + n - 8, b + n - 8, wv, o + n - 8);
}

bool has_wide_vectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
bool has_wide_vectors() { return false; }
#endif

bool wide_vectors_wanted = true;

}  // namespace

bool wide_vectors() { return wide_vectors_wanted && has_wide_vectors(); }
void use_wide_vectors(bool use) { wide_vectors_wanted = use; }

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

ColumnFours column_fours(const std::vector<Tap>& columns, int source_width_px) {
  ColumnFours f;
  f.source_width_px = source_width_px;
  const std::size_t n = columns.size();
  f.lanes.resize(n);
  f.side_by_side.assign(n, 0);
  f.run_mask.assign(n, 0);
  for (std::size_t d = 0; d < n; ++d) f.lanes[d] = static_cast<std::uint64_t>(columns[d].weight) * 0x0001000100010001u;
  // A column's two pixels side by side: the second the next of the first, or
  // unweighted with a next pixel in the row (which its weight of 0 leaves out).
  const auto side = [&](const Tap& t) {
    return t.first + 1 < source_width_px && (t.weight == 0 || t.second == t.first + 1);
  };
  for (std::size_t d = 0; d + 4 <= n; ++d) {
    const Tap* c = columns.data() + d;
    f.side_by_side[d] = side(c[0]) && side(c[1]) && side(c[2]) && side(c[3]) ? 1 : 0;
    const int span = c[3].second - c[0].first;  // taps never move backwards
    if (span <= 3 && c[0].first + 4 <= source_width_px)
      f.run_mask[d] = static_cast<std::uint16_t>((1u << (4 * (span + 1))) - 1u);
  }
  return f;
}

ColumnEights column_eights(const std::vector<Tap>& columns, int source_width_px) {
  ColumnEights e;
  e.source_width_px = source_width_px;
  const std::size_t n = columns.size();
  e.eights.resize((n + 7) / 8);
  for (std::size_t g = 0; g < e.eights.size(); ++g) {
    ColumnEights::Eight& eight = e.eights[g];
    const std::size_t d0 = g * 8;
    if (d0 + 8 > n) continue;  // the last, short: one by one
    const Tap* c = columns.data() + d0;
    eight.base = c[0].first;
    // Taps never move backwards: the last column's second pixel is the
    // furthest read.
    eight.whole = c[7].second - eight.base < 8 && eight.base + 8 <= source_width_px;
    for (int i = 0; i < 8; ++i) {
      eight.first[i] = c[i].first - eight.base;
      eight.second[i] = c[i].second - eight.base;
      // Column i's four channels: in `low` for columns 0, 1, 4, 5, in `high`
      // for 2, 3, 6, 7; the lane of each in order.
      const int in_half = (i & 1) + ((i & 4) >> 1);  // 0..3
      std::uint16_t* lanes = (i & 2) == 0 ? eight.low : eight.high;
      for (int ch = 0; ch < 4; ++ch) lanes[in_half * 4 + ch] = static_cast<std::uint16_t>(c[i].weight);
    }
  }
  while (e.whole_until < static_cast<int>(e.eights.size()) && e.eights[static_cast<std::size_t>(e.whole_until)].whole)
    ++e.whole_until;
  return e;
}

SpanIndex span_index(const std::vector<Tap>& taps, int source_px) {
  SpanIndex ix;
  const auto n = static_cast<int>(taps.size());
  const auto count = static_cast<std::size_t>(std::max(source_px, 0)) + 1;
  ix.second_from.resize(count);
  ix.first_from.resize(count);
  // Taps never move backwards: each index is one walk along them.
  int second = 0, first = 0;
  for (std::size_t s = 0; s < count; ++s) {
    const auto at = static_cast<int>(s);
    while (second < n && taps[static_cast<std::size_t>(second)].second < at) ++second;
    while (first < n && taps[static_cast<std::size_t>(first)].first < at) ++first;
    ix.second_from[s] = second;
    ix.first_from[s] = first;
  }
  return ix;
}

Span SpanIndex::of(int s0, int s1) const {
  const int top = static_cast<int>(second_from.size()) - 1;
  const int first = second_from[static_cast<std::size_t>(std::clamp(s0, 0, top))];
  return {first, std::max(first, first_from[static_cast<std::size_t>(std::clamp(s1, 0, top))])};
}

ScaleTaps sharp_taps(const DrawPlan& plan) {
  ScaleTaps t{sharp_taps(plan.source.width_px, plan.scale_x, plan.dest.width_px),
              sharp_taps(plan.source.height_px, plan.scale_y, plan.dest.height_px),
              {},
              {},
              {},
              {}};
  t.fours = column_fours(t.columns, plan.source.width_px);
  t.across = span_index(t.columns, plan.source.width_px);
  t.down = span_index(t.rows, plan.source.height_px);
  t.eights = column_eights(t.columns, plan.source.width_px);
  return t;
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
  // Taps made otherwise than by sharp_taps(plan), or for another source, get
  // theirs here.
  static ColumnFours made_here;
  const ColumnFours* fours = &taps.fours;
  if (fours->source_width_px != source_width_px || fours->lanes.size() != taps.columns.size()) {
    made_here = column_fours(taps.columns, source_width_px);
    fours = &made_here;
  }
  // The source columns the region reads.
  const int read_first = taps.columns[static_cast<std::size_t>(x0)].first;
  const auto read_bytes =
      static_cast<std::size_t>(taps.columns[static_cast<std::size_t>(x1 - 1)].second - read_first + 1) *
      sizeof(std::uint32_t);
  const auto source_row = [&](int row) {
    return source + static_cast<std::ptrdiff_t>(row) * source_width_px + read_first;
  };
  // The two kept rows, each labelled with a source row it equals over the
  // columns read: a row like the last one filtered takes that one's filtering
  // (a quiz screen is mostly runs of rows of one colour), and two output rows'
  // taps on one kept row are that row, unmixed.
  std::vector<std::uint32_t>* kept[2] = {&across_a, &across_b};
  int label[2] = {-1, -1};
  int newest = 0;
  // The kept row that equals source row `src_row`, filtered when neither does;
  // `keep` (0 or 1, else -1) is not given way.
  auto row_of = [&](int src_row, int keep) __attribute__((always_inline)) {
    for (int k = 0; k < 2; ++k)
      if (label[k] == src_row) return k;
    // Rows only move down: a row once passed is never asked for again.
    if (label[newest] >= 0 && label[newest] < src_row &&
        std::memcmp(source_row(label[newest]), source_row(src_row), read_bytes) == 0) {
      label[newest] = src_row;
      return newest;
    }
    int k = label[0] < label[1] ? 0 : 1;  // the older gives way
    if (k == keep) k = 1 - k;
    filter_row(source + static_cast<std::ptrdiff_t>(src_row) * source_width_px, taps.columns, *fours,
               static_cast<std::size_t>(x0), kept[k]->data(), width);
    label[k] = src_row;
    newest = k;
    return k;
  };
  for (int y = y0; y < y1; ++y) {
    const Tap& r = taps.rows[static_cast<std::size_t>(y)];
    std::uint32_t* o = region + static_cast<std::ptrdiff_t>(y - y0) * region_stride_px;
    const int top = row_of(r.first, -1);
    if (r.weight == 0) {
      std::copy_n(kept[top]->begin(), width, o);
      continue;
    }
    const int bottom = row_of(r.second, top);
    if (bottom == top) {
      // Both rows alike: the mix gives the row back.
      std::copy_n(kept[top]->begin(), width, o);
      continue;
    }
    mix_rows(kept[top]->data(), kept[bottom]->data(), static_cast<std::uint32_t>(r.weight), o, width);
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

namespace {

// The taps with the ColumnFours and SpanIndexes the scaler uses: theirs, or
// made here for taps made otherwise than by sharp_taps(plan).
const ScaleTaps& complete(const ScaleTaps& taps, int source_width_px, int source_height_px, ScaleTaps& made_here) {
  const bool fours = taps.fours.source_width_px == source_width_px && taps.fours.lanes.size() == taps.columns.size();
  const bool across = taps.across.second_from.size() == static_cast<std::size_t>(source_width_px) + 1;
  const bool down = taps.down.second_from.size() == static_cast<std::size_t>(source_height_px) + 1;
  const bool eights =
      taps.eights.source_width_px == source_width_px && taps.eights.eights.size() == (taps.columns.size() + 7) / 8;
  if (fours && across && down && eights) return taps;
  made_here.columns = taps.columns;
  made_here.rows = taps.rows;
  made_here.fours = column_fours(taps.columns, source_width_px);
  made_here.across = span_index(taps.columns, source_width_px);
  made_here.down = span_index(taps.rows, source_height_px);
  made_here.eights = column_eights(taps.columns, source_width_px);
  return made_here;
}

}  // namespace

namespace {

// None is the widest empty span, so that joining it with another is that
// other's first and last taken as they are.
constexpr Span kNone{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
inline Span join(Span a, Span b) { return {std::min(a.first, b.first), std::max(a.last, b.last)}; }

// What scale_changed works through, held in one place for its two ways.
struct ChangedRows {
  const std::uint32_t* source;
  int source_width_px;
  const ScaleTaps* taps;
  // read[s]: the output columns that read a changed pixel of source row s,
  // from one above the first row read to one below the last.
  const Span* read;
  Span ys;  // the output rows that may read a change
  int s_begin, s_end;  // the first taps of those rows
  std::uint32_t* kept[2];  // two source rows filtered, by the row's parity
  std::uint32_t* out;
  int out_stride_px;
  std::vector<Rect>* handed;
};

// Each run of source rows whose output rows read a change is one rectangle
// handed over: its rows, over every column any of them reads. Told each
// source row's output rows [y0, y1) and their columns in turn.
class HandedRuns {
 public:
  explicit HandedRuns(std::vector<Rect>& handed) : handed_(handed) {}
  void row(int y0, int y1, Span xs) {
    if (xs.empty() || y0 >= y1) {
      end(y0);
      return;
    }
    if (top_ < 0) top_ = y0;
    run_ = join(run_, xs);
  }
  void end(int y) {
    if (top_ >= 0) handed_.push_back({run_.first, top_, run_.last - run_.first, y - top_});
    top_ = -1;
    run_ = kNone;
  }

 private:
  std::vector<Rect>& handed_;
  int top_ = -1;
  Span run_ = kNone;
};

// Source row s filtered over what every output row that reads it needs:
// output rows read a row and the next, so the columns of the row and of its
// two neighbours.
inline Span needed(const ChangedRows& c, int s) { return join(join(c.read[s - 1], c.read[s]), c.read[s + 1]); }

// The output rows source row by source row: those whose first tap is row s
// read it alone or mix it with s + 1, so each row of them works over the
// columns that read a change of s, or of s and s + 1. The source rows are
// filtered across into two kept rows chosen by their parity: the two an
// output row mixes are a row and the next (sharp_taps makes no other), so
// they never share one; each is filtered once, when first read.
void scale_rows(const ChangedRows& c) {
  const Tap* const row_taps = c.taps->rows.data();
  const int* const first_down = c.taps->down.first_from.data();
  int filtered[2] = {-1, -1};
  const auto filtered_row = [&](int s) {
    const auto k = static_cast<unsigned>(s) & 1u;
    if (filtered[k] != s) {
      const Span n = needed(c, s);
      filter_row(c.source + static_cast<std::ptrdiff_t>(s) * c.source_width_px, c.taps->columns, c.taps->fours,
                 static_cast<std::size_t>(n.first), c.kept[k] + n.first, static_cast<std::size_t>(n.last - n.first));
      filtered[k] = s;
    }
    return c.kept[k];
  };
  HandedRuns runs(*c.handed);
  for (int s = c.s_begin; s < c.s_end; ++s) {
    const int y0 = std::max(c.ys.first, first_down[s]), y1 = std::min(c.ys.last, first_down[s + 1]);
    const Span alone = c.read[s], mixed = join(alone, c.read[s + 1]);
    runs.row(y0, y1, mixed);
    if (mixed.empty()) continue;
    for (int y = y0; y < y1; ++y) {
      const int weight = row_taps[y].weight;
      std::uint32_t* const o = c.out + static_cast<std::ptrdiff_t>(y) * c.out_stride_px;
      if (weight == 0) {
        if (!alone.empty())
          std::copy_n(filtered_row(s) + alone.first, static_cast<std::size_t>(alone.last - alone.first),
                      o + alone.first);
        continue;
      }
      const std::uint32_t* const top = filtered_row(s);
      mix_rows(top + mixed.first, filtered_row(s + 1) + mixed.first, static_cast<std::uint32_t>(weight),
               o + mixed.first, static_cast<std::size_t>(mixed.last - mixed.first));
    }
  }
  runs.end(c.ys.last);
}

#if defined(PICTURE_WIDE_VECTORS)
// Source row `row` in its kept row (by its parity), filtered there with the
// wide vectors unless it is already.
__attribute__((target("avx2"), always_inline)) inline void filter_kept(
    const std::uint32_t* source, std::ptrdiff_t source_width_px, const Span* read, const Tap* column_taps, int width,
    const ColumnEights& column_eights, std::uint32_t* const (&kept)[2], int (&filtered)[2], int row) {
  const auto k = static_cast<unsigned>(row) & 1u;
  if (filtered[k] == row) return;
  const Span n = join(join(read[row - 1], read[row]), read[row + 1]);
  filter_row_wide(source + row * source_width_px, column_taps, width, column_eights, n.first, n.last, kept[k]);
  filtered[k] = row;
}

// scale_rows() with the wide vectors, its kernels all in one function. What
// it reads of `c` is held in locals: a store of pixels may alias any int.
__attribute__((target("avx2"))) void scale_rows_wide(const ChangedRows& c) {
  const Tap* const row_taps = c.taps->rows.data();
  const int* const first_down = c.taps->down.first_from.data();
  const Tap* const column_taps = c.taps->columns.data();
  const ColumnEights& column_eights = c.taps->eights;
  const int width = static_cast<int>(c.taps->columns.size());
  const std::uint32_t* const source = c.source;
  const std::ptrdiff_t source_width_px = c.source_width_px;
  const Span* const read = c.read;
  const Span ys = c.ys;
  std::uint32_t* const kept[2] = {c.kept[0], c.kept[1]};
  std::uint32_t* const out = c.out;
  const std::ptrdiff_t out_stride_px = c.out_stride_px;
  int filtered[2] = {-1, -1};
  HandedRuns runs(*c.handed);
  for (int s = c.s_begin, s_end = c.s_end; s < s_end; ++s) {
    const int y0 = std::max(ys.first, first_down[s]), y1 = std::min(ys.last, first_down[s + 1]);
    const Span alone = read[s], mixed = join(alone, read[s + 1]);
    runs.row(y0, y1, mixed);
    if (mixed.empty() || y0 >= y1) continue;
    filter_kept(source, source_width_px, read, column_taps, width, column_eights, kept, filtered, s);
    const std::uint32_t* const top = kept[static_cast<unsigned>(s) & 1u];
    const std::uint32_t* const bottom = kept[static_cast<unsigned>(s + 1) & 1u];
    for (int y = y0; y < y1; ++y) {
      const int weight = row_taps[y].weight;
      std::uint32_t* const o = out + y * out_stride_px;
      if (weight == 0) {
        if (!alone.empty())
          copy_wide(top + alone.first, o + alone.first, static_cast<std::size_t>(alone.last - alone.first));
        continue;
      }
      filter_kept(source, source_width_px, read, column_taps, width, column_eights, kept, filtered, s + 1);
      mix_rows_wide(top + mixed.first, bottom + mixed.first, static_cast<std::uint32_t>(weight), o + mixed.first,
                    static_cast<std::size_t>(mixed.last - mixed.first));
    }
  }
  runs.end(ys.last);
}
#endif

}  // namespace

void scale_changed(const std::uint32_t* source, int source_width_px, const ScaleTaps& given,
                   std::span<const Span> changed, Span rows, std::uint32_t* out, int out_stride_px,
                   std::vector<Rect>& handed) {
  const auto source_height_px = static_cast<int>(changed.size());
  rows = {std::max(rows.first, 0), std::min(rows.last, source_height_px)};
  if (rows.empty() || given.columns.empty() || given.rows.empty()) return;
  // Kept from call to call, as scale_inside keeps its rows.
  static ScaleTaps made_here;
  const ScaleTaps& taps = complete(given, source_width_px, source_height_px, made_here);
  const Span ys = taps.down.of(rows.first, rows.last);
  if (ys.empty()) return;
  // Held in locals: a store of pixels may alias anything, and through the
  // vectors each pointer would be read again at every row.
  const Tap* const row_taps = taps.rows.data();
  const int* const second_from = taps.across.second_from.data();
  const int* const first_from = taps.across.first_from.data();
  // Per source row, from one above the first read to one below the last:
  // the output columns that read its changed pixels.
  const int s_first = row_taps[ys.first].first - 1;
  const int s_last = row_taps[ys.last - 1].second + 2;
  // Held from one above the picture's first row (s_first is -1 at the top).
  static std::vector<Span> reads;
  if (reads.size() < static_cast<std::size_t>(s_last + 1)) reads.resize(static_cast<std::size_t>(s_last + 1));
  Span* const read = reads.data() + 1;  // read[s] for source row s
  read[s_first] = read[s_last - 1] = kNone;
  const Span* const change = changed.data();
  for (int s = s_first + 1; s < s_last - 1; ++s) {
    // A changed span lies inside its row, so the index needs no clamping.
    const Span c = change[s];
    const int first = c.empty() ? 0 : second_from[c.first];
    const int last = c.empty() ? 0 : first_from[c.last];
    read[s] = last > first ? Span{first, last} : kNone;
  }
  // Two rows as wide as the picture, and as the wide vectors' last eight.
  const std::size_t width = (taps.columns.size() + 7) / 8 * 8;
  static std::vector<std::uint32_t> kept_a, kept_b;
  if (kept_a.size() < width) {
    kept_a.resize(width);
    kept_b.resize(width);
  }
  const int s_begin = row_taps[ys.first].first, s_end = row_taps[ys.last - 1].first + 1;
  const ChangedRows c{source, source_width_px, &taps,  read, ys, s_begin, s_end, {kept_a.data(), kept_b.data()},
                      out,    out_stride_px,   &handed};
#if defined(PICTURE_WIDE_VECTORS)
  if (wide_vectors())
    scale_rows_wide(c);
  else
#endif
    scale_rows(c);
}

Span output_span(const std::vector<Tap>& taps, int s0, int s1) {
  // Taps never move backwards, so the outputs that read [s0, s1) are one run.
  const auto reads_after = [](const Tap& t, int s) { return t.second < s; };
  const auto first = std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return reads_after(t, s0); });
  const auto last = std::partition_point(first, taps.end(), [&](const Tap& t) { return t.first < s1; });
  return {static_cast<int>(first - taps.begin()), static_cast<int>(last - taps.begin())};
}

}  // namespace hosts::picture
