// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/terminal/screen_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "reference_glyphs.h"
#include "vt_model.h"

namespace {

using hosts::terminal::ColorMode;
using hosts::terminal::CursorView;
using hosts::terminal::ScreenEncoder;
using pc::kTextCols;
using pc::kTextRows;

using Cells = std::array<std::uint8_t, pc::kTextScreenBytes>;

void put(Cells& s, int col, int row, std::uint8_t ch, std::uint8_t attr) {
  const auto i = static_cast<std::size_t>(row * kTextCols + col) * 2;
  s[i] = ch;
  s[i + 1] = attr;
}

void put_text(Cells& s, int col, int row, const std::string& text, std::uint8_t attr) {
  for (const char c : text) put(s, col++, row, static_cast<std::uint8_t>(c), attr);
}

Cells filled(std::uint8_t ch, std::uint8_t attr) {
  Cells s{};
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextCols; ++c) put(s, c, r, ch, attr);
  return s;
}

bool blank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// Every cell shows its glyph, background and blink, and its foreground wherever
// there is ink to see (or the cursor sits on it).
void expect_shows(const vt::Model& vt, const Cells& s, ColorMode mode, CursorView cursor, const std::string& when) {
  const auto color = [mode](int c) { return mode == ColorMode::Rgb24 ? vt::rgb_color(c) : vt::ansi_color(c); };
  int wrong = 0;
  for (int r = 0; r < kTextRows && wrong < 5; ++r)
    for (int c = 0; c < kTextCols && wrong < 5; ++c) {
      const auto i = static_cast<std::size_t>(r * kTextCols + c) * 2;
      const std::uint8_t ch = s[i], attr = s[i + 1];
      const vt::Cell& got = vt.at(c, r);
      const bool under_cursor = cursor.visible && cursor.col == c && cursor.row == r;
      const bool ok = got.glyph == reference::glyph(ch) && got.bg == color((attr >> 4) & 7) &&
                      got.blink == ((attr & 0x80) != 0) &&
                      ((blank(ch) && !under_cursor) || got.fg == color(attr & 0x0F));
      if (!ok) {
        ++wrong;
        ADD_FAILURE() << when << ": cell " << c + 1 << "," << r + 1 << " wants " << std::hex << int(ch) << "/"
                      << int(attr) << ", shows U+" << long(got.glyph) << " fg " << got.fg << " bg " << got.bg
                      << " blink " << got.blink;
      }
    }
  EXPECT_EQ(vt.cursor_visible(), cursor.visible) << when;
  if (cursor.visible) {
    EXPECT_EQ(vt.cursor_col(), cursor.col) << when;
    EXPECT_EQ(vt.cursor_row(), cursor.row) << when;
  }
}

class Encoder : public ::testing::TestWithParam<ColorMode> {};

TEST_P(Encoder, DrawsEveryCodeInManyAttributes) {
  Cells s{};
  for (int i = 0; i < kTextCols * kTextRows; ++i)
    put(s, i % kTextCols, i / kTextCols, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 37 + i / 256));
  ScreenEncoder enc(GetParam());
  vt::Model vt;
  std::string out;
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");
  expect_shows(vt, s, GetParam(), CursorView{}, "first frame");
}

TEST_P(Encoder, ControlBytesOnTheScreenAreGlyphsOnTheWire) {
  // Character and attribute bytes alike: ESC, CSI, BEL, CR, LF, NUL, DEL, CAN.
  const std::uint8_t nasty[] = {0x1B, 0x9B, 0x07, 0x0D, 0x0A, 0x00, 0x7F, 0x18, 0x9D, 0x90, 0x5B};
  Cells s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = nasty[(i * 7 + i / 11) % std::size(nasty)];
  ScreenEncoder enc(GetParam());
  vt::Model vt;
  std::string out;
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");
  expect_shows(vt, s, GetParam(), CursorView{}, "control bytes");
}

TEST_P(Encoder, RandomChangesKeepTheTerminalInStep) {
  std::mt19937 rng(7);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::uint8_t palette_attrs[] = {0x07, 0x0F, 0x1F, 0x1E, 0x4E, 0x4F, 0x17, 0x8E, 0xCF, 0x70};
  const std::uint8_t chars[] = {' ', 0x00, 0xFF, 'A', 'z', '5', 0xC4, 0xDB, 0x01, 0x1B, 0xB0};
  Cells s = filled(' ', 0x07);
  ScreenEncoder enc(GetParam());
  vt::Model vt;
  for (int round = 0; round < 300; ++round) {
    const int kind = pick(5);
    const std::uint8_t attr = palette_attrs[pick(std::size(palette_attrs))];
    if (kind == 0) {  // a run of text, maybe over a row end
      int col = pick(kTextCols), row = pick(kTextRows);
      for (int n = pick(120); n > 0; --n) {
        put(s, col, row, chars[pick(std::size(chars))], attr);
        if (++col == kTextCols) col = 0, row = (row + 1) % kTextRows;
      }
    } else if (kind == 1) {  // scattered cells
      for (int n = 1 + pick(12); n > 0; --n)
        put(s, pick(kTextCols), pick(kTextRows), chars[pick(std::size(chars))], palette_attrs[pick(10)]);
    } else if (kind == 2) {  // a cleared window
      const int l = pick(kTextCols), t = pick(kTextRows);
      const int r = l + pick(kTextCols - l), b = t + pick(kTextRows - t);
      for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) put(s, x, y, ' ', attr);
    } else if (kind == 3) {  // only attributes change
      for (int n = pick(40); n > 0; --n) {
        const auto i = static_cast<std::size_t>(pick(kTextCols * kTextRows)) * 2 + 1;
        s[i] = static_cast<std::uint8_t>(s[i] ^ (1u << pick(8)));
      }
    } else {  // a whole new screen
      for (std::size_t i = 0; i < s.size(); ++i) s[i] = i % 2 ? palette_attrs[pick(10)] : chars[pick(std::size(chars))];
    }
    const CursorView cursor{pick(3) == 0, pick(kTextCols), pick(kTextRows)};
    std::string out;
    enc.render(s, cursor, out);
    const std::string err = vt.feed(out);
    ASSERT_EQ(err, "") << "round " << round;
    expect_shows(vt, s, GetParam(), cursor, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

TEST_P(Encoder, OneChangedCellWritesOnlyThatCell) {
  Cells s = filled(' ', 0x17);
  put_text(s, 12, 6, "Answer one", 0x1F);
  ScreenEncoder enc(GetParam());
  vt::Model vt;
  std::string out;
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");

  put(s, 40, 12, 'X', 0x4E);
  out.clear();
  enc.render(s, CursorView{}, out);
  const int glyphs_before = vt.glyphs_printed();
  ASSERT_EQ(vt.feed(out), "");
  EXPECT_EQ(vt.glyphs_printed() - glyphs_before, 1);
  EXPECT_EQ(vt.at(40, 12).glyph, U'X');
  expect_shows(vt, s, GetParam(), CursorView{}, "after one change");
  // One move, one SGR, one glyph.
  const std::size_t sgr_max = GetParam() == ColorMode::Rgb24 ? 34 : 8;
  EXPECT_LE(out.size(), 8 + sgr_max + 1) << out.substr(1);

  out.clear();
  enc.render(s, CursorView{}, out);
  EXPECT_EQ(out, "") << "nothing changed, nothing written";
}

TEST_P(Encoder, ARunInOneAttributeTakesOneMoveAndOneSgr) {
  Cells s = filled(' ', 0x17);
  ScreenEncoder enc(GetParam());
  vt::Model vt;
  std::string out;
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");
  const int moves = vt.move_count(), sgrs = vt.sgr_count(), glyphs = vt.glyphs_printed();

  put_text(s, 11, 6, "Give way to traffic on the roundabout", 0x1F);
  out.clear();
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");
  EXPECT_EQ(vt.move_count() - moves, 1);
  EXPECT_EQ(vt.sgr_count() - sgrs, 1);
  EXPECT_EQ(vt.glyphs_printed() - glyphs, 37);
}

TEST_P(Encoder, BlanksIgnoreTheForegroundButNotTheBackgroundOrBlink) {
  Cells s = filled(' ', 0x1F);
  ScreenEncoder enc(GetParam());
  vt::Model vt;
  std::string out;
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");
  const int glyphs = vt.glyphs_printed();
  // A new foreground on blanks cannot be seen: nothing to write.
  s = filled(' ', 0x1E);
  out.clear();
  enc.render(s, CursorView{}, out);
  EXPECT_EQ(out, "");
  // A new background or blink can.
  put(s, 3, 3, ' ', 0x4E);
  put(s, 5, 3, ' ', 0x9E);
  out.clear();
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");
  EXPECT_EQ(vt.glyphs_printed() - glyphs, 2);
  expect_shows(vt, s, GetParam(), CursorView{}, "blanks");
}

TEST_P(Encoder, TooSmallATerminalGetsTheSizesInWrappedWordsThenAWholeRedraw) {
  // The message as it reads, whatever the size: on one line where it fits, else
  // wrapped between words with each size whole on its line; where even that does
  // not fit, a shorter form, down to one cell.
  struct Case {
    int cols, rows, lines;
    std::string text;  // empty: the whole message
  } cases[] = {{79, 24, 1, ""},
               {70, 20, 1, ""},
               {40, 10, 2, ""},
               {30, 10, 3, ""},
               {20, 4, 4, ""},
               {16, 4, 3, "Needs 80 x 25, is 16 x 4. Ctrl+C leaves."},
               {12, 3, 2, "80x25? Ctrl+C"},
               {5, 1, 1, "80x25"},
               {1, 1, 1, "!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    ScreenEncoder enc(GetParam());
    std::string out;
    enc.render_size_message(c.cols, c.rows, out);
    vt::Model vt;
    ASSERT_EQ(vt.feed(out), "");
    EXPECT_FALSE(vt.cursor_visible());
    const std::string now = std::to_string(c.cols) + " x " + std::to_string(c.rows);
    std::string joined;
    int used = 0;
    bool need_whole = false, now_whole = false;
    for (int r = 0; r < kTextRows; ++r) {
      std::string line;
      for (int col = 0; col < kTextCols; ++col) line += static_cast<char>(vt.at(col, r).glyph);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
      if (line.empty()) continue;
      ++used;
      EXPECT_LE(line.size(), static_cast<std::size_t>(c.cols)) << line;
      need_whole = need_whole || line.find("80 x 25") != std::string::npos;
      now_whole = now_whole || line.find(now) != std::string::npos;
      joined += (joined.empty() ? "" : " ") + line;
    }
    const std::string whole = "The quiz needs 80 x 25; this terminal is " + now + ". Ctrl+C leaves.";
    EXPECT_EQ(joined, c.text.empty() ? whole : c.text);
    EXPECT_EQ(used, c.lines);
    if (c.text.empty() || c.text.find("80 x 25") != std::string::npos) {
      EXPECT_TRUE(need_whole);
      EXPECT_TRUE(now_whole);
    }
  }

  // The next frame is drawn whole over the message.
  ScreenEncoder enc(GetParam());
  std::string out;
  enc.render_size_message(30, 10, out);
  vt::Model vt;
  ASSERT_EQ(vt.feed(out), "");
  const Cells s = filled('#', 0x4E);
  out.clear();
  enc.render(s, CursorView{}, out);
  ASSERT_EQ(vt.feed(out), "");
  expect_shows(vt, s, GetParam(), CursorView{}, "after the message");
}

TEST_P(Encoder, AShownCursorLandsWhereTheProgramPutIt) {
  // The last cell written and where the cursor is to be shown, on one row: near
  // and far, before and after, and after a write into the last column (where the
  // terminal's cursor waits to wrap and cannot be counted from).
  struct Case {
    int written_col, cursor_col, row;
  } cases[] = {{10, 12, 5}, {10, 9, 5}, {10, 60, 5}, {70, 3, 5}, {79, 77, 8}, {79, 79, 8}, {79, 0, 8}, {79, 40, 24}};
  for (const Case& c : cases) {
    Cells s = filled(' ', 0x07);
    ScreenEncoder enc(GetParam());
    vt::Model vt;
    std::string out;
    enc.render(s, CursorView{}, out);
    put(s, c.written_col, c.row, '*', 0x0E);
    const CursorView cursor{true, c.cursor_col, c.row};
    enc.render(s, cursor, out);
    ASSERT_EQ(vt.feed(out), "");
    EXPECT_EQ(vt.cursor_col(), c.cursor_col) << "written at " << c.written_col;
    EXPECT_EQ(vt.cursor_row(), c.row) << "written at " << c.written_col;
    EXPECT_TRUE(vt.cursor_visible());
  }
}

INSTANTIATE_TEST_SUITE_P(BothColorModes, Encoder, ::testing::Values(ColorMode::Ansi16, ColorMode::Rgb24),
                         [](const ::testing::TestParamInfo<ColorMode>& p) {
                           return p.param == ColorMode::Rgb24 ? "Rgb24" : "Ansi16";
                         });

}  // namespace
