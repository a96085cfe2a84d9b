// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The picture's source finds what changed on the graphics screen column by
// column: each band's changed columns are exactly the run from the first
// differing entry to the last, wherever in a row they fall, and the pixels
// are then those of the whole screen drawn afresh.
#include "hosts/picture/source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/render.h"

namespace hosts::picture {
namespace {

struct Fixture {
  pc::Machine m;
  Source source;
  Fixture() {
    m.mode = pc::VideoMode::Ega640x350;
    for (std::size_t i = 0; i < m.gfx.pixels.size(); ++i) m.gfx.pixels[i] = static_cast<std::uint8_t>((i * 7) % 16);
    m.picture_changed();
    source.update(m, pc::HostTime{}, false);
  }
  // Entries [left, right) of row y changed to another colour, the row marked
  // whole or, `by_columns`, those columns of it.
  void change(int y, int left, int right, bool by_columns = false) {
    for (int x = left; x < right; ++x) {
      std::uint8_t& e = m.gfx.pixels[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)];
      e = static_cast<std::uint8_t>((e + 1) % 16);
    }
    if (by_columns)
      m.graphics_rows_changed(y, y, left, right - 1);
    else
      m.graphics_rows_changed(y, y);
  }
};

TEST(SourceGraphics, ABandsChangedColumnsRunFromTheFirstDifferenceToTheLast) {
  struct Case {
    const char* what;
    int y;
    std::vector<std::pair<int, int>> runs;  // [left, right) changed in row y
    int left, right;  // the band's changed columns
  };
  // Runs at either end of a row, inside one eight-entry word, across words,
  // and two apart in one row (the pointer's old and new places).
  const Case cases[] = {
      {"first entry", 0, {{0, 1}}, 0, 1},       {"last entry", 349, {{639, 640}}, 639, 640},
      {"inside a word", 20, {{9, 12}}, 9, 12},  {"across words", 33, {{5, 19}}, 5, 19},
      {"word ends", 100, {{8, 16}}, 8, 16},     {"two runs", 200, {{3, 4}, {630, 637}}, 3, 637},
      {"a whole row", 170, {{0, 640}}, 0, 640},
  };
  // Each with its rows marked whole, and with the columns written marked.
  for (const bool by_columns : {false, true})
    for (const Case& c : cases) {
      Fixture f;
      for (const auto& [left, right] : c.runs) f.change(c.y, left, right, by_columns);
      f.source.update(f.m, pc::HostTime{}, false);
      const std::vector<Band>& bands = f.source.bands();
      for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band& b = bands[i];
        if (static_cast<int>(i) == c.y / 16) {
          EXPECT_EQ(b.left, c.left) << c.what;
          EXPECT_EQ(b.right, c.right) << c.what;
          EXPECT_EQ(b.top, c.y) << c.what;
          EXPECT_EQ(b.bottom, c.y + 1) << c.what;
        } else {
          EXPECT_GE(b.left, b.right) << c.what << ": band " << i << " changed";
        }
      }
      std::vector<std::uint32_t> whole(static_cast<std::size_t>(pc::kScreenWidthPx * pc::kScreenHeightPx));
      pc::render_graphics(f.m, whole.data());
      EXPECT_TRUE(std::ranges::equal(f.source.pixels(), whole)) << c.what;
    }
}

// A row's written columns wider than what changed in them: the changed run
// is still found from its first difference to its last, and brought to the
// pixels, whatever the written run's width (sixteen to 32 entries, a
// pointer's block, are compared as two blocks of sixteen) and wherever the
// difference lies in it, at the row's ends too.
TEST(SourceGraphics, AWrittenRunHoldsItsChangedRunExactly) {
  struct Case {
    int written_left, written_right;  // marked written
    int left, right;  // changed, inside the written run; empty: none
  };
  const Case cases[] = {
      {100, 116, 100, 101}, {100, 116, 115, 116}, {100, 116, 103, 109}, {100, 117, 116, 117}, {100, 118, 101, 117},
      {100, 118, 108, 109}, {100, 131, 100, 131}, {100, 131, 130, 131}, {100, 132, 100, 101}, {100, 132, 131, 132},
      {100, 132, 110, 125}, {100, 133, 132, 133}, {100, 133, 100, 101}, {624, 640, 639, 640}, {0, 18, 0, 1},
      {622, 640, 630, 633}, {100, 118, 0, 0},     {100, 105, 102, 103}, {200, 264, 230, 231},
  };
  for (const Case& c : cases) {
    Fixture f;
    const int y = 77;
    for (int x = c.left; x < c.right; ++x) {
      std::uint8_t& e = f.m.gfx.pixels[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)];
      e = static_cast<std::uint8_t>((e + 1) % 16);
    }
    f.m.graphics_rows_changed(y, y, c.written_left, c.written_right - 1);
    f.source.update(f.m, pc::HostTime{}, false);
    std::vector<Span> want(pc::kScreenHeightPx);
    if (c.left < c.right) want[static_cast<std::size_t>(y)] = {c.left, c.right};
    EXPECT_TRUE(std::ranges::equal(f.source.row_changes(), want)) << c.written_left << ".." << c.written_right;
    EXPECT_EQ(f.source.changed_rows(), (c.left < c.right ? Span{y, y + 1} : Span{}))
        << c.written_left << ".." << c.written_right;
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(pc::kScreenWidthPx * pc::kScreenHeightPx));
    pc::render_graphics(f.m, whole.data());
    EXPECT_TRUE(std::ranges::equal(f.source.pixels(), whole)) << c.written_left << ".." << c.written_right;
    // Changed back: found again, so what was drawn is what the screen held.
    for (int x = c.left; x < c.right; ++x) {
      std::uint8_t& e = f.m.gfx.pixels[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)];
      e = static_cast<std::uint8_t>((e + 15) % 16);
    }
    f.m.graphics_rows_changed(y, y, c.written_left, c.written_right - 1);
    f.source.update(f.m, pc::HostTime{}, false);
    EXPECT_TRUE(std::ranges::equal(f.source.row_changes(), want)) << "back, " << c.written_left;
    pc::render_graphics(f.m, whole.data());
    EXPECT_TRUE(std::ranges::equal(f.source.pixels(), whole)) << "back, " << c.written_left;
  }
}

TEST(SourceGraphics, ARowWrittenWithWhatItHeldIsNoChange) {
  Fixture f;
  f.m.graphics_rows_changed(40, 60);
  f.source.update(f.m, pc::HostTime{}, false);
  for (const Band& b : f.source.bands()) EXPECT_GE(b.left, b.right);
  // Changed again later: only the new change is found.
  f.change(41, 300, 310);
  f.source.update(f.m, pc::HostTime{}, false);
  EXPECT_EQ(f.source.bands()[2].left, 300);
  EXPECT_EQ(f.source.bands()[2].right, 310);
}

// Row by row, each row's changed columns are its run from the first
// difference to the last, and a later update clears them.
TEST(SourceGraphics, EachRowsChangedColumnsAreItsOwn) {
  struct Run {
    int y, left, right;
  };
  // Rows of one band and of two, apart, at the screen's edges, two runs in a row.
  const std::vector<Run> runs[] = {
      {{100, 30, 43}, {101, 30, 42}, {102, 30, 41}},
      {{15, 600, 620}, {16, 598, 618}},
      {{0, 0, 1}, {349, 639, 640}},
      {{200, 3, 4}, {200, 630, 637}, {201, 10, 11}},
  };
  for (const bool by_columns : {false, true})
    for (const auto& changes : runs) {
      Fixture f;
      std::vector<Span> want(pc::kScreenHeightPx);
      Span rows{};
      for (const Run& r : changes) {
        f.change(r.y, r.left, r.right, by_columns);
        Span& w = want[static_cast<std::size_t>(r.y)];
        w = w.empty() ? Span{r.left, r.right} : Span{std::min(w.first, r.left), std::max(w.last, r.right)};
        rows = rows.empty() ? Span{r.y, r.y + 1} : Span{std::min(rows.first, r.y), std::max(rows.last, r.y + 1)};
      }
      f.source.update(f.m, pc::HostTime{}, false);
      EXPECT_EQ(f.source.changed_rows(), rows) << changes.front().y;
      EXPECT_TRUE(std::ranges::equal(f.source.row_changes(), want)) << changes.front().y;
      f.source.update(f.m, pc::HostTime{}, false);
      EXPECT_TRUE(f.source.changed_rows().empty()) << changes.front().y;
      EXPECT_TRUE(std::ranges::all_of(f.source.row_changes(), [](const Span& r) { return r.empty(); }))
          << changes.front().y;
    }
}

// Each band changed whole, and the pixels those of the screen drawn afresh.
testing::AssertionResult drawn_whole(const Source& source, const pc::Machine& m) {
  const bool text = m.mode != pc::VideoMode::Ega640x350;
  const int w = text ? pc::kTextWidthPx : pc::kScreenWidthPx, h = text ? pc::kTextHeightPx : pc::kScreenHeightPx;
  for (const Band& b : source.bands())
    if (b.left != 0 || b.right != w) return testing::AssertionFailure() << "a band not changed whole";
  if (source.changed_rows() != Span{0, h}) return testing::AssertionFailure() << "not every row changed";
  for (const Span& r : source.row_changes())
    if (r != Span{0, w}) return testing::AssertionFailure() << "a row not changed whole";
  std::vector<std::uint32_t> whole(static_cast<std::size_t>(w * h));
  if (text)
    pc::render_text(m, whole.data(), blink_phase(0).chars_on, blink_phase(0).cursor_on);
  else
    pc::render_graphics(m, whole.data());
  if (!std::ranges::equal(source.pixels(), whole)) return testing::AssertionFailure() << "pixels unlike the screen";
  return testing::AssertionSuccess();
}

// A new mode's buffer is drawn whole at its first update, and so is the screen
// once the palette changes, though no row was written.
TEST(SourceModes, ANewModeOrPaletteRedrawsEverything) {
  Fixture f;
  EXPECT_TRUE(drawn_whole(f.source, f.m)) << "the first picture";
  f.m.mode = pc::VideoMode::Text80x25;
  // Characters on the first rows; the rest hold zeros, as a screen never
  // drawn before does, and must be drawn all the same.
  for (std::size_t i = 0; i < f.m.text.cells.size(); ++i)
    f.m.text.cells[i] =
        i >= 10 * pc::kTextCols * 2 ? 0 : static_cast<std::uint8_t>(i % 2 == 0 ? 'A' + i % 26 : 0x17 + i % 5);
  f.source.update(f.m, pc::HostTime{}, false);
  EXPECT_TRUE(drawn_whole(f.source, f.m)) << "into text";
  f.m.mode = pc::VideoMode::Ega640x350;
  f.source.update(f.m, pc::HostTime{}, false);
  EXPECT_TRUE(drawn_whole(f.source, f.m)) << "back into graphics";
  f.m.gfx.palette.colors[3] = 0x3F;
  f.source.update(f.m, pc::HostTime{}, false);
  EXPECT_TRUE(drawn_whole(f.source, f.m)) << "a palette entry changed";
}

}  // namespace
}  // namespace hosts::picture
