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

std::vector<std::string> text_mode_lines(const TextState& t) {
  std::vector<std::string> lines;
  for (int row = 0; row < kTextRows; ++row) {
    // A frame or shading between two texts of a row parts them: each is a line.
    std::string line;
    const auto part = [&] {
      if (std::string s = squeezed(line); !s.empty()) lines.push_back(std::move(s));
      line.clear();
    };
    for (int col = 0; col < kTextCols; ++col) {
      const std::uint8_t code = t.cells[static_cast<std::size_t>(row * kTextCols + col) * 2];
      if (drawing_code(code))
        part();
      else if (code == 0)
        line += ' ';
      else
        append_utf8(line, kCp437[code]);
    }
    part();
  }
  return lines;
}

std::vector<std::string> graphics_lines(const GraphicsState& g) {
  std::vector<const DrawnText*> shown;
  for (const DrawnText& t : g.texts)
    if (text_shows(g, t)) shown.push_back(&t);
  std::sort(shown.begin(), shown.end(),
            [](const DrawnText* a, const DrawnText* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < shown.size();) {
    // One line: the texts whose tops lie within 4 rows of the first's.
    std::size_t end = i;
    int left = shown[i]->x;
    while (end < shown.size() && shown[end]->y - shown[i]->y <= 4) left = std::min(left, shown[end++]->x);
    std::map<int, char> columns;  // character column from the line's left: its character
    for (std::size_t k = i; k < end; ++k) {
      // A rule of underscores under or over a title is no text of its own.
      if (shown[k]->text().find_first_not_of("_ ") == std::string_view::npos) continue;
      const int first = (shown[k]->x - left + 4) / 8;
      const std::string_view text = shown[k]->text();
      for (std::size_t c = 0; c < text.size(); ++c) {
        const char ch = text[c];
        if (ch != ' ') columns[first + static_cast<int>(c)] = ch;
      }
    }
    std::string line;
    int at = 0;
    for (const auto& [col, ch] : columns) {
      line.append(static_cast<std::size_t>(std::max(0, col - at)), ' ');
      line += ch;
      at = col + 1;
    }
    std::string out;
    for (const char c : squeezed(line)) append_utf8(out, kCp437[static_cast<unsigned char>(c)]);
    if (!out.empty()) lines.push_back(std::move(out));
    i = end;
  }
  return lines;
}

}  // namespace

bool text_shows(const GraphicsState& g, const DrawnText& t) {
  int lit = 0, lit_held = 0, unlit = 0, unlit_other = 0;
  int x = t.x;
  for (const char ch : t.text()) {
    const std::uint8_t* glyph = font8x8[static_cast<unsigned char>(ch)];
    for (int r = 0; r < 8; ++r) {
      const int y = t.y + r;
      if (y < 0 || y >= kScreenHeightPx) continue;
      for (int col = 0; col < 8; ++col) {
        const int px = x + col;
        if (px < 0 || px >= kScreenWidthPx) continue;
        const std::uint8_t entry =
            g.pixels[static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(px)];
        if ((glyph[r] & (0x80u >> col)) != 0) {
          ++lit;
          lit_held += entry == t.color ? 1 : 0;
        } else {
          ++unlit;
          unlit_other += entry != t.color ? 1 : 0;
        }
      }
    }
    x += 8;
  }
  return lit > 0 && lit_held * 4 >= lit * 3 && unlit_other * 8 >= unlit;
}

std::vector<std::string> screen_text_lines(const Machine& m) {
  return m.mode == VideoMode::Ega640x350 ? graphics_lines(m.gfx) : text_mode_lines(m.text);
}

}  // namespace pc
