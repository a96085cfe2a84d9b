// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/picture/source.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/render.h"

namespace hosts::picture {

namespace {

void widen(Band& b, int left, int right, int top, int bottom) {
  if (left >= right || top >= bottom) return;
  if (b.left >= b.right) {
    b = {left, right, top, bottom};
    return;
  }
  b.left = std::min(b.left, left);
  b.right = std::max(b.right, right);
  b.top = std::min(b.top, top);
  b.bottom = std::max(b.bottom, bottom);
}

// Columns [left, right) of text row `row`: the whole height of its band.
void widen_text(Band& b, int row, int left, int right) {
  widen(b, left, right, row * pc::kTextCellHeightPx, (row + 1) * pc::kTextCellHeightPx);
}

// Where two rows of n entries first differ, and where the run of equal entries
// at their end begins: [first, end) holds every difference. Sixteen entries
// (SSE2) or eight are compared at a time; a row that moved under a pointer
// differs in a few of its 640, and a byte at a time the search cost more than
// drawing the pointer.
struct Differing {
  int first = 0;
  int end = 0;
};
#if defined(__SSE2__)
constexpr int kBlock = 16;
// Bit i set where entry i of the two blocks differs.
unsigned block_differs(const std::uint8_t* a, const std::uint8_t* b) {
  const __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
  return ~static_cast<unsigned>(_mm_movemask_epi8(same)) & 0xFFFFu;
}
int lowest(unsigned differs) { return std::countr_zero(differs); }
int highest(unsigned differs) { return 31 - std::countl_zero(differs); }
#else
constexpr int kBlock = std::endian::native == std::endian::little ? 8 : 0;
// Nonzero bytes where the entries of the two blocks differ (byte i, entry i).
std::uint64_t block_differs(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x ^ y;
}
int lowest(std::uint64_t differs) { return std::countr_zero(differs) / 8; }
int highest(std::uint64_t differs) { return 7 - std::countl_zero(differs) / 8; }
#endif
Differing differing(const std::uint8_t* a, const std::uint8_t* b, int n) {
#if defined(__SSE2__)
  if (n >= kBlock && n <= 2 * kBlock) {
    // The first sixteen and the last (overlapping when fewer than 32): the
    // run a pointer's block writes, found in two comparisons.
    const unsigned d = block_differs(a, b) | (block_differs(a + n - kBlock, b + n - kBlock) << (n - kBlock));
    if (d == 0) return {n, n};
    return {lowest(d), highest(d) + 1};
  }
#endif
  int first = 0;
  if constexpr (kBlock > 0)
    for (; first + kBlock <= n; first += kBlock)
      if (const auto d = block_differs(a + first, b + first); d != 0) {
        first += lowest(d);
        break;
      }
  while (first < n && a[first] == b[first]) ++first;
  if (first == n) return {n, n};
  int end = n;
  if constexpr (kBlock > 0)
    for (; end - kBlock > first; end -= kBlock)
      if (const auto d = block_differs(a + end - kBlock, b + end - kBlock); d != 0) {
        end += highest(d) + 1 - kBlock;
        break;
      }
  while (a[end - 1] == b[end - 1]) --end;
  return {first, end};
}

// The written run's differing entries [d.first, d.end) of `now` into `was`:
// a run of sixteen to 32 as two overlapping blocks of sixteen (the entries
// between that do not differ are the same either way).
void copy_changed(std::uint8_t* was, const std::uint8_t* now, [[maybe_unused]] int written, Differing d) {
#if defined(__SSE2__)
  if (written >= kBlock && written <= 2 * kBlock) {
    const auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i head = load(now), tail = load(now + written - kBlock);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(was), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(was + written - kBlock), tail);
    return;
  }
#endif
  std::memcpy(was + d.first, now + d.first, static_cast<std::size_t>(d.end - d.first));
}

}  // namespace

void Source::update(const pc::Machine& m, pc::HostTime now, bool everything) {
  const bool text = m.mode != pc::VideoMode::Ega640x350;
  const Size size = text ? Size{pc::kTextWidthPx, pc::kTextHeightPx} : Size{pc::kScreenWidthPx, pc::kScreenHeightPx};
  if (text != text_ || size != size_ || pixel_count_ == 0) {
    // A new mode: the other mode's buffers go before this one's are made.
    pixels_.reset();
    std::vector<std::uint8_t>().swap(drawn_entries_);
    pixel_count_ = static_cast<std::size_t>(size.width_px) * static_cast<std::size_t>(size.height_px);
    // Left as it comes (not cleared): the first update of a mode draws it whole.
    pixels_.reset(new std::uint32_t[pixel_count_]);
    size_ = size;
    text_ = text;
    everything = true;
  }
  const int band_count = (size.height_px + pc::kTextCellHeightPx - 1) / pc::kTextCellHeightPx;
  bands_.assign(static_cast<std::size_t>(band_count), Band{});
  // Only the rows the last update marked are cleared: a pointer move marks a
  // few of them.
  row_changes_.resize(static_cast<std::size_t>(size.height_px));
  // (Of the mode before, they may lie past this mode's rows.)
  const int clear_first = std::clamp(changed_rows_.first, 0, size.height_px);
  const int clear_last = std::clamp(changed_rows_.last, clear_first, size.height_px);
  std::fill(row_changes_.begin() + clear_first, row_changes_.begin() + clear_last, Span{});
  changed_rows_ = {};
  if (text)
    update_text(m, now, everything);
  else
    update_graphics(m, everything);
  // Text, or the whole picture: each band's rectangle, row by row.
  if (text || bands_whole_) {
    for (const Band& b : bands_)
      for (int y = b.top; y < b.bottom && b.left < b.right; ++y) row_changed(y, b.left, b.right);
  }
}

void Source::row_changed(int y, int left, int right) {
  Span& r = row_changes_[static_cast<std::size_t>(y)];
  r = r.empty() ? Span{left, right} : Span{std::min(r.first, left), std::max(r.last, right)};
  changed_rows_ = changed_rows_.empty() ? Span{y, y + 1}
                                        : Span{std::min(changed_rows_.first, y), std::max(changed_rows_.last, y + 1)};
}

void Source::update_graphics(const pc::Machine& m, bool everything) {
  blinking_chars_ = false;
  cursor_shown_ = false;
  const auto& entries = m.gfx.pixels;
  if (drawn_palette_ != m.gfx.palette.colors || drawn_entries_.size() != entries.size()) everything = true;
  // Only rows the machine wrote since the last look are compared: a pointer
  // move writes a few, and reading the whole screen would cost more than
  // drawing them.
  const std::uint64_t looked_at = drawn_version_;
  drawn_version_ = m.picture_version;
  bands_whole_ = everything;
  if (everything) {
    drawn_entries_.assign(entries.begin(), entries.end());
    drawn_palette_ = m.gfx.palette.colors;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
      const int top = static_cast<int>(i) * pc::kTextCellHeightPx;
      bands_[i] = {0, pc::kScreenWidthPx, top, std::min(top + pc::kTextCellHeightPx, pc::kScreenHeightPx)};
    }
    pc::render_graphics(m, pixels_.get());
    return;
  }
  // Of those, only the rows and columns the machine says it wrote.
  runs_.clear();
  // Rows come in order: each band's are gathered in a local and put in place
  // once the rows leave it (the bands start empty).
  Band band{};
  int band_at = -1;
  Span changed{};  // the rows with a change, held here as they are found
  const pc::Machine::Written rows = m.graphics_rows_written_since(looked_at);
  for (int y = rows.first; y < rows.last; ++y) {
    const pc::Machine::Written columns = m.graphics_columns_written_since(y, looked_at);
    if (columns.first >= columns.last) continue;
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * pc::kScreenWidthPx + columns.first;
    const std::uint8_t* now_row = entries.data() + at;
    std::uint8_t* was = drawn_entries_.data() + at;
    const int written = columns.last - columns.first;
    const Differing d = differing(now_row, was, written);
    if (d.first == d.end) continue;
    const int left = columns.first + d.first, right = columns.first + d.end;
    copy_changed(was, now_row, written, d);
    runs_.push_back({static_cast<std::size_t>(y) * pc::kScreenWidthPx, static_cast<std::size_t>(left),
                     static_cast<std::size_t>(right - left)});
    if (const int b = y / pc::kTextCellHeightPx; b != band_at) {
      if (band_at >= 0) bands_[static_cast<std::size_t>(band_at)] = band;
      band = {left, right, y, y + 1};
      band_at = b;
    } else {
      band = {std::min(band.left, left), std::max(band.right, right), band.top, y + 1};
    }
    // Each row is looked at once, and only rows the last update marked hold
    // a span: this row's is empty.
    row_changes_[static_cast<std::size_t>(y)] = {left, right};
    if (changed.empty()) changed.first = y;
    changed.last = y + 1;
  }
  if (band_at >= 0) bands_[static_cast<std::size_t>(band_at)] = band;
  changed_rows_ = changed;
  // Through the palette only what changed: a pointer move changes a few
  // dozen short runs of the frame.
  pc::PaletteRuns(m).convert_runs(entries.data(), pc::kScreenWidthPx, runs_.data(), runs_.size(), pixels_.get());
}

void Source::update_text(const pc::Machine& m, pc::HostTime now, bool everything) {
  const pc::TextState& t = m.text;
  const BlinkPhase phase = blink_phase(pc::ticks_since_midnight(now));
  const bool cursor_now = !t.cursor_hidden() && t.cursor_col >= 0 && t.cursor_col < pc::kTextCols &&
                          t.cursor_row >= 0 && t.cursor_row < pc::kTextRows;
  // The cursor as drawn: where, which lines, and whether it is lit.
  const CursorLook look{cursor_now ? t.cursor_row : -1, t.cursor_col, t.cursor_start, t.cursor_end,
                        cursor_now && phase.cursor_on};
  const bool chars_turned = phase.chars_on != shown_blink_.chars_on;
  blinking_chars_ = false;
  for (int row = 0; row < pc::kTextRows; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * pc::kTextCols * 2;
    const std::uint8_t* now_row = t.cells.data() + at;
    std::uint8_t* was = drawn_cells_.data() + at;
    Band& band = bands_[static_cast<std::size_t>(row)];
    if (everything) {
      widen_text(band, row, 0, pc::kTextWidthPx);
    } else if (std::memcmp(now_row, was, pc::kTextCols * 2) != 0) {
      int left = 0;
      while (now_row[left * 2] == was[left * 2] && now_row[left * 2 + 1] == was[left * 2 + 1]) ++left;
      int right = pc::kTextCols;
      while (now_row[right * 2 - 2] == was[right * 2 - 2] && now_row[right * 2 - 1] == was[right * 2 - 1]) --right;
      widen_text(band, row, left * pc::kTextCellWidthPx, right * pc::kTextCellWidthPx);
    }
    bool row_blinks = false;
    for (int col = 0; col < pc::kTextCols; ++col) {
      if ((now_row[col * 2 + 1] & 0x80) == 0) continue;
      row_blinks = true;
      if (chars_turned) widen_text(band, row, col * pc::kTextCellWidthPx, (col + 1) * pc::kTextCellWidthPx);
    }
    blinking_chars_ = blinking_chars_ || row_blinks;
    std::memcpy(was, now_row, pc::kTextCols * 2);
  }
  if (!(look == drawn_cursor_)) {
    for (const CursorLook& c : {drawn_cursor_, look})
      if (c.row >= 0 && c.col >= 0 && c.col < pc::kTextCols)
        widen_text(bands_[static_cast<std::size_t>(c.row)], c.row, c.col * pc::kTextCellWidthPx,
                   (c.col + 1) * pc::kTextCellWidthPx);
    drawn_cursor_ = look;
  }
  cursor_shown_ = cursor_now;
  shown_blink_ = phase;
  for (int row = 0; row < pc::kTextRows; ++row)
    if (const Band& b = bands_[static_cast<std::size_t>(row)]; b.left < b.right)
      pc::render_text_row(m, pixels_.get(), row, phase.chars_on, phase.cursor_on);
}

bool Source::blink_turned(pc::HostTime now) const {
  if (!text_ || (!blinking_chars_ && !cursor_shown_)) return false;
  const BlinkPhase phase = blink_phase(pc::ticks_since_midnight(now));
  return (blinking_chars_ && phase.chars_on != shown_blink_.chars_on) ||
         (cursor_shown_ && phase.cursor_on != shown_blink_.cursor_on);
}

}  // namespace hosts::picture
