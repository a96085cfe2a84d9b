// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/screen_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "pc/cp437.h"
#include "pc/render.h"

namespace pc {

namespace {

// Runs of blanks as one blank, none at either end.
std::string squeezed(const std::string& line) {
  std::string out;
  bool blank = false;
  for (const char c : line) {
    if (c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Shading, blocks and frame lines (B0h to DFh) read as blanks.
bool drawing_code(std::uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

// Blanks that part a text row's pieces, at the least.
constexpr int kTextGap = 5;

// A piece of one text row: where it starts and what it holds.
struct Piece {
  int row = 0, col = 0;
  std::string text;  // raw, blanks kept
  std::uint32_t written = 0;
};

// A line made of pieces, one a row, of consecutive rows.
struct Block {
  int top = 0, bottom = 0, left = 0, last_col = 0;
  ScreenLine line;
};

// Lines that share a row read left to right, the others top to bottom; each
// set of blocks whose rows overlap is a band.
std::vector<ScreenLine> in_reading_order(std::vector<Block> blocks) {
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const Block& a, const Block& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  std::vector<ScreenLine> lines;
  for (std::size_t i = 0; i < blocks.size();) {
    std::size_t end = i + 1;
    int bottom = blocks[i].bottom;
    while (end < blocks.size() && blocks[end].top <= bottom) bottom = std::max(bottom, blocks[end++].bottom);
    std::stable_sort(blocks.begin() + static_cast<std::ptrdiff_t>(i), blocks.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Block& a, const Block& b) { return a.left < b.left; });
    for (std::size_t k = i; k < end; ++k) lines.push_back(std::move(blocks[k].line));
    i = end;
  }
  return lines;
}

std::vector<ScreenLine> text_mode_lines(const TextState& t) {
  std::vector<Piece> pieces;
  for (int row = 0; row < kTextRows; ++row) {
    Piece piece;
    int blanks = 0;
    const auto part = [&] {
      if (std::string s = squeezed(piece.text); !s.empty()) {
        piece.text = std::move(s);
        pieces.push_back(std::move(piece));
      }
      piece = Piece{};
      blanks = 0;
    };
    for (int col = 0; col < kTextCols; ++col) {
      const std::size_t at = static_cast<std::size_t>(row * kTextCols + col);
      const std::uint8_t code = t.cells[at * 2];
      if (drawing_code(code)) {
        part();
        continue;
      }
      if (code == 0 || code == ' ') {
        ++blanks;
        piece.text += ' ';
        continue;
      }
      if (piece.text.find_first_not_of(' ') != std::string::npos && blanks >= kTextGap) part();
      if (piece.text.find_first_not_of(' ') == std::string::npos) {
        piece.text.clear();
        piece.row = row;
        piece.col = col;
      }
      blanks = 0;
      append_utf8(piece.text, kCp437[code]);
      piece.written = std::max(piece.written, t.written[at]);
    }
    part();
  }
  // A piece under one that starts in its column continues that one's line.
  std::vector<Block> blocks;
  for (Piece& p : pieces) {
    Block* above = nullptr;
    for (Block& b : blocks)
      if (b.bottom == p.row - 1 && b.last_col == p.col) above = &b;
    if (above != nullptr) {
      above->bottom = p.row;
      above->line.text += ' ';
      above->line.text += p.text;
      above->line.written = std::max(above->line.written, p.written);
      continue;
    }
    blocks.push_back(Block{p.row, p.row, p.col, p.col, ScreenLine{std::move(p.text), p.written}});
  }
  return in_reading_order(std::move(blocks));
}

// Character columns between two texts that part a graphics row, at the least.
constexpr int kGraphicsGap = 3;

std::vector<ScreenLine> graphics_lines(const GraphicsState& g) {
  std::vector<const DrawnText*> shown;
  for (const DrawnText& t : g.texts)
    if (text_shows(g, t)) shown.push_back(&t);
  std::sort(shown.begin(), shown.end(),
            [](const DrawnText* a, const DrawnText* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
  std::vector<ScreenLine> lines;
  for (std::size_t i = 0; i < shown.size();) {
    // One row: the texts whose tops lie within 4 rows of the first's.
    std::size_t end = i;
    int left = shown[i]->x;
    while (end < shown.size() && shown[end]->y - shown[i]->y <= 4) left = std::min(left, shown[end++]->x);
    struct Column {
      char ch;
      const DrawnText* from;
    };
    std::map<int, Column> columns;  // character column from the row's left: its character
    for (std::size_t k = i; k < end; ++k) {
      // A rule of underscores under or over a title is no text of its own.
      if (shown[k]->text().find_first_not_of("_ ") == std::string_view::npos) continue;
      const int first = (shown[k]->x - left + 4) / 8;
      const std::string_view text = shown[k]->text();
      for (std::size_t c = 0; c < text.size(); ++c) {
        const char ch = text[c];
        if (ch != ' ') columns[first + static_cast<int>(c)] = Column{ch, shown[k]};
      }
    }
    ScreenLine line;
    std::string raw;
    int at = 0;
    const DrawnText* last = nullptr;
    const auto part = [&] {
      for (const char c : squeezed(raw)) append_utf8(line.text, kCp437[static_cast<unsigned char>(c)]);
      if (!line.text.empty()) lines.push_back(std::move(line));
      line = ScreenLine{};
      raw.clear();
    };
    for (const auto& [col, c] : columns) {
      if (last != nullptr && c.from != last && col - at >= kGraphicsGap) part();
      if (!raw.empty()) raw.append(static_cast<std::size_t>(std::max(0, col - at)), ' ');
      raw += c.ch;
      line.written = std::max(line.written, c.from->written);
      at = col + 1;
      last = c.from;
    }
    part();
    i = end;
  }
  return lines;
}

}  // namespace

bool text_shows(const GraphicsState& g, const DrawnText& t) {
  int lit = 0, lit_held = 0;
  int x = t.x;
  for (const char ch : t.text()) {
    const std::uint8_t* glyph = font8x8[static_cast<unsigned char>(ch)];
    int glyph_lit = 0, unlit = 0, unlit_other = 0;
    for (int r = 0; r < 8; ++r) {
      const int y = t.y + r;
      if (y < 0 || y >= kScreenHeightPx) continue;
      for (int col = 0; col < 8; ++col) {
        const int px = x + col;
        if (px < 0 || px >= kScreenWidthPx) continue;
        const std::uint8_t entry =
            g.pixels[static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(px)];
        if ((glyph[r] & (0x80u >> col)) != 0) {
          ++glyph_lit;
          lit_held += entry == t.color ? 1 : 0;
        } else {
          ++unlit;
          unlit_other += entry != t.color ? 1 : 0;
        }
      }
    }
    // A character under something of its own colour (a dotted box over its end)
    // hides the whole text.
    if (glyph_lit > 0 && unlit_other * 2 < unlit) return false;
    lit += glyph_lit;
    x += 8;
  }
  return lit > 0 && lit_held * 4 >= lit * 3;
}

std::vector<ScreenLine> screen_lines(const Machine& m) {
  return m.mode == VideoMode::Ega640x350 ? graphics_lines(m.gfx) : text_mode_lines(m.text);
}

std::vector<std::string> screen_text_lines(const Machine& m) {
  std::vector<std::string> texts;
  for (ScreenLine& line : screen_lines(m)) texts.push_back(std::move(line.text));
  return texts;
}

}  // namespace pc
