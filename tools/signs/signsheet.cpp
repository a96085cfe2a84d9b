// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// signsheet: the contact sheet of a sign data file, as a PNG.
//   signsheet <VELOQUIZ.GEN> <sheet.png>
// The boards are drawn by the graphics kernel on an emulated PC exactly as the quiz
// draws them, under the palette of a running test, and shown at 4:3: every screen
// pixel 48:35 as tall as it is wide. Sections, top to bottom: the sign grid board;
// the sign box with a triangle, a circle and an unframed sign; the highlight box
// and the pointer put by exclusive-or; every cell enlarged with its number and
// description.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/render.h"
#include "signquiz/signs/catalogue.h"
#include "tools/signs/sign_art.h"

namespace {

using hosts::headless::Rgb;
using signart::kSignCount;

constexpr std::size_t kImageStoreBytes = 90'806;

// The palette while a test runs: the standard one, with entries 3, 4, 8, 11 and 13
// showing colour value 1.
constexpr pc::Palette kTestPalette{16, {0, 1, 2, 1, 1, 5, 20, 7, 1, 57, 58, 1, 60, 1, 62, 63}};

// The sign boxes shown: the last triangle, the first circle, the first unframed sign.
constexpr std::array<int, 3> kSignBoxSigns{36, 37, 56};

// What the drawing run hands back.
struct Screens {
  Rgb grid;
  std::array<Rgb, 3> sign_boxes;
  Rgb xor_demo;
};

std::vector<std::uint8_t> g_store;  // the image store, the data file at its start
Screens g_screens;

const std::uint8_t* store_at(std::size_t offset) { return g_store.data() + offset; }
std::size_t store_left(std::size_t offset) { return g_store.size() - offset; }

void put_from_store(int x, int y, std::size_t offset, int op) {
  pc::putimage(x, y, store_at(offset), store_left(offset), op);
}

void draw_sign_grid() {
  pc::setfillstyle(pc::SOLID_FILL, 7);
  pc::bar(0, 0, 639, 349);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::bar(0, 310, 639, 311);
  for (int n = 0; n < kSignCount; ++n) {
    const int r = n / 10, c = n % 10;
    if (n <= signart::kLastTriangleSign) {
      put_from_store(6 + 63 * c, 1 + 44 * r, signart::kTriangleFrameOffset, pc::COPY_PUT);
    } else if (n <= signart::kLastCircleSign) {
      put_from_store(7 + 63 * c, 2 + 44 * r, signart::kCircleFrameOffset, pc::COPY_PUT);
    }
  }
  for (int n = 0; n < kSignCount; ++n) {
    put_from_store(15 + 63 * (n % 10), 8 + 44 * (n / 10), signart::sign_offset(n), pc::COPY_PUT);
  }
}

// The board of a MatchDescription test without its texts, then the sign box.
void draw_sign_box(int sign) {
  pc::setfillstyle(pc::SOLID_FILL, 7);
  pc::bar(0, 0, 639, 349);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::bar(0, 310, 500, 311);
  pc::bar(501, 310, 503, 349);
  pc::setfillstyle(pc::SOLID_FILL, 14);
  pc::bar(0, 312, 500, 349);
  pc::setfillstyle(pc::SOLID_FILL, 7);
  pc::bar(504, 300, 639, 349);
  if (sign <= signart::kLastTriangleSign) {
    put_from_store(540, 304, signart::kTriangleFrameOffset, pc::COPY_PUT);
  } else if (sign <= signart::kLastCircleSign) {
    put_from_store(541, 305, signart::kCircleFrameOffset, pc::COPY_PUT);
  }
  put_from_store(549, 311, signart::sign_offset(sign), pc::COPY_PUT);
}

// The grid with the highlight put once over a few cells and the pointer over each
// colour of the boards (the yellow status strip included).
void draw_xor_demo() {
  draw_sign_grid();
  pc::setfillstyle(pc::SOLID_FILL, 14);
  pc::bar(0, 312, 639, 349);
  for (int cell : {0, 13, 37, 48, 60, 69}) {
    put_from_store(6 + 63 * (cell % 10), 2 + 44 * (cell / 10), signart::kHighlightOffset, pc::XOR_PUT);
  }
  constexpr std::array<std::array<int, 2>, 8> kPointerSpots{
      {{250, 60}, {290, 30}, {300, 100}, {420, 300}, {100, 309}, {200, 325}, {540, 200}, {560, 230}}};
  for (const auto& p : kPointerSpots) put_from_store(p[0], p[1], signart::kPointerOffset, pc::XOR_PUT);
}

int sheet_program() {
  int driver = pc::EGA, mode = pc::EGAHI;
  if (pc::registerbgidriver(pc::egavga_driver) < 0) return 1;
  pc::initgraph(&driver, &mode, "");
  pc::setallpalette(&kTestPalette);
  draw_sign_grid();
  g_screens.grid = hosts::headless::snapshot_rgb(pc::machine());
  for (std::size_t i = 0; i < kSignBoxSigns.size(); ++i) {
    draw_sign_box(kSignBoxSigns[i]);
    g_screens.sign_boxes[i] = hosts::headless::snapshot_rgb(pc::machine());
  }
  draw_xor_demo();
  g_screens.xor_demo = hosts::headless::snapshot_rgb(pc::machine());
  return 0;
}

// Sheet composition: every screen pixel becomes `scale` sheet pixels wide and
// scale × 48 / 35 tall (row by row, rounded, so the total height is exact).
constexpr std::uint32_t kSheetBackground = 0x202830;
constexpr std::uint32_t kCaptionColour = 0xF0F0F0;

struct Sheet {
  Rgb image;
  int cursor_y = 0;

  explicit Sheet(int width) {
    image.width = width;
    image.height = 0;
  }
  void grow_to(int height) {
    if (height <= image.height) return;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(height), kSheetBackground);
    image.height = height;
  }
  void set(int x, int y, std::uint32_t rgb) {
    if (x < 0 || x >= image.width || y < 0) return;
    grow_to(y + 1);
    image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
        rgb;
  }
};

int display_height(int rows, int scale) { return (rows * scale * 48 + 17) / 35; }

// Copies the screen rectangle (sx, sy, w, h) to the sheet at (dx, dy), enlarged at 4:3.
// Returns the height it took.
int blit_4_3(Sheet& sheet, const Rgb& screen, int sx, int sy, int w, int h, int dx, int dy, int scale) {
  const int out_h = display_height(h, scale);
  for (int oy = 0; oy < out_h; ++oy) {
    const int y = sy + oy * h / out_h;
    for (int ox = 0; ox < w * scale; ++ox) {
      const int x = sx + ox / scale;
      sheet.set(dx + ox, dy + oy, screen.pixels[static_cast<std::size_t>(y * screen.width + x)]);
    }
  }
  return out_h;
}

// Text in the kernel's 8 × 8 font, each font pixel `scale` × `scale` sheet pixels.
void text(Sheet& sheet, int x, int y, std::string_view s, int scale, std::uint32_t rgb = kCaptionColour) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto& glyph = pc::font8x8[static_cast<unsigned char>(s[i])];
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        if ((glyph[gy] & (0x80 >> gx)) == 0) continue;
        for (int py = 0; py < scale; ++py) {
          for (int px = 0; px < scale; ++px)
            sheet.set(x + (static_cast<int>(i) * 8 + gx) * scale + px, y + gy * scale + py, rgb);
        }
      }
    }
  }
}

// Splits a description into lines of at most `width` characters at spaces; a word
// longer than a line is split after a comma, or else where the line ends.
std::vector<std::string> wrap(std::string_view s, std::size_t width) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view word = s.substr(i, j - i);
    while (word.size() > width) {
      std::size_t cut = word.substr(0, width).rfind(',');
      cut = cut == std::string_view::npos ? width : cut + 1;
      words.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    if (!word.empty()) words.emplace_back(word);
    i = j + 1;
  }
  std::vector<std::string> lines;
  std::string line;
  for (const auto& word : words) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void heading(Sheet& sheet, std::string_view title) {
  sheet.cursor_y += 24;
  text(sheet, 16, sheet.cursor_y, title, 3);
  sheet.cursor_y += 24 + 16;
}

Rgb compose(const Screens& screens) {
  constexpr int kSheetWidth = 1312;
  constexpr int kMargin = 16;
  Sheet sheet(kSheetWidth);

  heading(sheet, "Sign grid board (test palette, 4:3)");
  sheet.cursor_y += blit_4_3(sheet, screens.grid, 0, 0, 640, 350, kMargin, sheet.cursor_y, 2);

  heading(sheet, "Sign box: signs 36, 37 and 56");
  int h = 0;
  for (std::size_t i = 0; i < screens.sign_boxes.size(); ++i) {
    // The lower right of the board: the status strip's end, the separator, the box.
    const int x = kMargin + static_cast<int>(i) * 432;
    h = blit_4_3(sheet, screens.sign_boxes[i], 440, 270, 200, 80, x, sheet.cursor_y, 2);
    text(sheet, x, sheet.cursor_y + h + 8, "sign " + std::to_string(kSignBoxSigns[i]), 2);
  }
  sheet.cursor_y += h + 32;

  heading(sheet, "Highlight box and pointer, put once by exclusive-or");
  sheet.cursor_y += blit_4_3(sheet, screens.xor_demo, 0, 0, 640, 350, kMargin, sheet.cursor_y, 2);

  heading(sheet, "Every cell enlarged");
  constexpr int kTileColumns = 4;
  constexpr int kTileWidth = 320;
  constexpr int kCellWidthPx = 64, kCellHeightPx = 44;  // both frames' corners and a little board
  constexpr int kCellScale = 5;
  const int picture_h = display_height(kCellHeightPx, kCellScale);
  constexpr int kCaptionLines = 5;  // the longest description wraps to five
  const int tile_h = picture_h + 8 + kCaptionLines * 18 + 24;
  for (int n = 0; n < kSignCount; ++n) {
    const int tx = kMargin + (n % kTileColumns) * (kTileWidth + 4);
    const int ty = sheet.cursor_y + (n / kTileColumns) * tile_h;
    blit_4_3(sheet, screens.grid, 6 + 63 * (n % 10), 1 + 44 * (n / 10), kCellWidthPx, kCellHeightPx, tx, ty,
             kCellScale);
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    int line_y = ty + picture_h + 8;
    bool first = true;
    for (const auto& line : wrap(std::string_view(signquiz::sign_descriptions[n]), 16)) {
      text(sheet, tx, line_y, first ? number : "", 2, 0xFFFF55);
      text(sheet, tx + 3 * 16, line_y, line, 2);
      first = false;
      line_y += 18;
    }
  }
  sheet.cursor_y += ((kSignCount + kTileColumns - 1) / kTileColumns) * tile_h;
  sheet.grow_to(sheet.cursor_y + kMargin);
  return sheet.image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: signsheet <VELOQUIZ.GEN> <sheet.png>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "signsheet: cannot read %s\n", argv[1]);
    return 1;
  }
  g_store.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (g_store.size() != signart::kFileBytes) {
    std::fprintf(stderr, "signsheet: %s is %zu bytes; a sign data file is %zu\n", argv[1], g_store.size(),
                 signart::kFileBytes);
    return 1;
  }
  g_store.resize(kImageStoreBytes, 0);

  pc::Machine machine;
  hosts::headless::HeadlessHost host;
  if (pc::run_program(machine, host, sheet_program) != 0) {
    std::fprintf(stderr, "signsheet: the graphics driver was refused\n");
    return 1;
  }
  const Rgb sheet = compose(g_screens);
  if (!hosts::headless::write_png(argv[2], sheet)) {
    std::fprintf(stderr, "signsheet: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("signsheet: %s, %d x %d\n", argv[2], sheet.width, sheet.height);
  return 0;
}
