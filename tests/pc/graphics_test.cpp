// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/render.h"

namespace {

using namespace pc;

// A machine in graphics mode, ready for kernel calls inside `body`.
class Kernel : public ::testing::Test {
 protected:
  // The body runs as a program on the headless host, with initgraph called first, so each run
  // starts from a black screen, the standard palette and default settings. A test that calls run
  // twice loses the first picture. What the body drew stays in `m` afterwards, which is where the
  // tests read it.
  void run(const std::function<void()>& body) {
    hosts::headless::run_body(m, host, [&] {
      int driver = EGA, mode = EGAHI;
      initgraph(&driver, &mode, "");
      body();
      return 0;
    });
  }
  // Gives the palette entry stored for a pixel, not its colour. The index is row times 640 plus
  // column with no range check: x = 640 would quietly read column 0 of the next row, so callers
  // keep to the screen.
  int px(int x, int y) const {
    return m.gfx.pixels[static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x)];
  }
  // Shared by all runs within one test and read directly once a run has returned.
  Machine m;
  hosts::headless::HeadlessHost host;
};

TEST_F(Kernel, InitgraphSetsModeBlackScreenStandardPaletteWhiteAndLeftTop) {
  run([] {
    bar(0, 0, 10, 10);  // something to clear at the next initgraph
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
  });
  EXPECT_EQ(m.mode, VideoMode::Ega640x350);
  // ASSERT stops at the first wrong pixel; EXPECT could report 224000 of them.
  for (std::uint8_t p : m.gfx.pixels) ASSERT_EQ(p, 0);
  // Entry and colour value differ: entry 6 holds 20 and entries 8 to 15 hold 56 to 63. Framebuffer
  // checks in these tests compare entries, palette checks compare these values.
  const std::array<std::uint8_t, 16> standard = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(m.gfx.palette.colors, standard);
  EXPECT_EQ(m.gfx.palette.size, 16);
  EXPECT_EQ(m.gfx.color, 15);
  EXPECT_EQ(m.gfx.justify_h, LEFT_TEXT);
  EXPECT_EQ(m.gfx.justify_v, TOP_TEXT);
}

// Goes through run_body directly, since run would call initgraph before the driver is registered.
// The same machine is used with and without the display, and only the sign of the result matters:
// negative means refused.
TEST_F(Kernel, DriverRefusedWithoutGraphicsDisplay) {
  int with = 0, without = 0;
  hosts::headless::run_body(m, host, [&] { return with = registerbgidriver(egavga_driver); });
  host.set_graphics(false);
  hosts::headless::run_body(m, host, [&] { return without = registerbgidriver(egavga_driver); });
  EXPECT_GE(with, 0);
  EXPECT_LT(without, 0);
}

TEST_F(Kernel, CloseDotPatternSetsExactlyItsDotsAndClearsTheRest) {
  run([] {
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 639, 349);
    setfillstyle(CLOSE_DOT_FILL, 56);  // only the low four bits count: entry 8
    bar(16, 8, 47, 31);
  });
  // The loop bounds are the bar's own corners, both inclusive, so all 32 by 24 pixels are
  // compared.
  for (int y = 8; y <= 31; ++y)
    for (int x = 16; x <= 47; ++x) {
      // The bar starts at multiples of eight, so these remainders are also offsets into the 8 by 8
      // pattern cell. Pixel (16, 8) gives 0, 0 and is a dot; (18, 10) gives 2, 2 and is a dot;
      // (18, 8) gives 2, 0 and must be 0, not the 9 drawn beneath.
      const int ry = y % 8, rx = x % 8;
      const bool dot = ((ry == 0 || ry == 4) && (rx == 0 || rx == 4)) || ((ry == 2 || ry == 6) && (rx == 2 || rx == 6));
      ASSERT_EQ(px(x, y), dot ? 8 : 0) << x << "," << y;
    }
  // The nearest pixels to the left, to the right and below still hold the field's entry.
  EXPECT_EQ(px(15, 8), 9);
  EXPECT_EQ(px(48, 31), 9);
  EXPECT_EQ(px(16, 32), 9);
}

TEST_F(Kernel, BarIsInclusiveAndRectangleIsAOnePixelOutline) {
  run([] {
    setfillstyle(SOLID_FILL, 60);
    // Both corners belong to the bar, so this is three by three pixels; fill colour 60 keeps its
    // low four bits, entry 12.
    bar(10, 20, 12, 22);
    setcolor(0x3F);  // 63: entry 15
    rectangle(100, 100, 104, 103);
  });
  EXPECT_EQ(px(10, 20), 12);
  EXPECT_EQ(px(12, 22), 12);
  EXPECT_EQ(px(13, 22), 0);
  EXPECT_EQ(px(12, 23), 0);
  for (int x = 100; x <= 104; ++x) {
    EXPECT_EQ(px(x, 100), 15);
    EXPECT_EQ(px(x, 103), 15);
  }
  // One pixel on each side edge, then two inside the outline that must still be black.
  EXPECT_EQ(px(100, 101), 15);
  EXPECT_EQ(px(104, 102), 15);
  EXPECT_EQ(px(101, 101), 0);
  EXPECT_EQ(px(103, 102), 0);
}

// Checks the draw colour and the fill colour separately, as each has its own setter. The value
// 0x1F7 is 503, and its low four bits leave 7; 16 leaves 0.
TEST_F(Kernel, ColourKeepsOnlyItsLowFourBits) {
  struct Case {
    int given, entry;
  } cases[] = {{0, 0}, {15, 15}, {56, 8}, {60, 12}, {62, 14}, {63, 15}, {16, 0}, {0x1F7, 7}};
  for (const Case& c : cases) {
    run([&] {
      setcolor(c.given);
      // A rectangle whose corners coincide is a single pixel in the draw colour; the bar beside it
      // is a single pixel in the fill colour.
      rectangle(0, 0, 0, 0);
      setfillstyle(SOLID_FILL, c.given);
      bar(1, 0, 1, 0);
    });
    EXPECT_EQ(px(0, 0), c.entry) << c.given;
    EXPECT_EQ(px(1, 0), c.entry) << c.given;
  }
}

TEST_F(Kernel, TextSetsOnlyGlyphPixelsAndHonoursJustification) {
  // Draw "H" over a field of entry 9 and compare with the font itself.
  std::vector<std::uint8_t> before;
  run([] {
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 639, 349);
    setcolor(14);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(100, 50, "H");
    // Centring takes half the width off the given x: 320 - 16 / 2 = 312, so the second letter
    // begins at 320.
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(320, 80, "HH");  // 16 px wide: from 312
  });
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // A font row is one byte with the leftmost pixel in the high bit, hence 0x80 shifted right
      // by the column.
      const bool set = (font8x8[static_cast<unsigned char>('H')][r] & (0x80 >> c)) != 0;
      // A clear font bit must leave the 9 beneath, so text paints no background.
      ASSERT_EQ(px(100 + c, 50 + r), set ? 14 : 9);
      ASSERT_EQ(px(312 + c, 80 + r), set ? 14 : 9);
      ASSERT_EQ(px(320 + c, 80 + r), set ? 14 : 9);
    }
  // The string has 24 characters, spaces included, at 8 pixels each.
  EXPECT_EQ(textwidth("You scored    out of 20 "), 192);
}

// The expected sizes follow one rule: 4 header bytes, then for each row four planes of width / 8
// bytes rounded up, then 2 spare bytes. For 20 by 27 that is 4 + 3 * 4 * 27 + 2 = 330. Widths 41
// and 48 both take 6 bytes a plane row, so they share 750.
TEST(ImageSize, SizeRuleForTheBlocksTheProgramsUse) {
  struct Case {
    int width, height;
    std::size_t bytes;
  } cases[] = {{48, 31, 750}, {41, 31, 750},     {63, 43, 1382}, {57, 43, 1382}, {64, 43, 1382},
               {20, 27, 330}, {441, 151, 33830}, {1, 1, 10},     {8, 1, 10},     {9, 1, 14}};
  for (const Case& c : cases) {
    EXPECT_EQ(image_block_size(c.width, c.height), c.bytes) << c.width << "x" << c.height;
    // imagesize takes inclusive corners, so the far corner is the near one plus the size less one.
    EXPECT_EQ(imagesize(10, 10, 10 + c.width - 1, 10 + c.height - 1), c.bytes);
  }
}

TEST_F(Kernel, GetimageThenPutimageCopiesTheRectangle) {
  std::vector<std::uint8_t> block(imagesize(0, 0, 47, 30));
  run([&] {
    for (int i = 0; i < 16; ++i) {
      // Sixteen stripes of three pixels fill the 48 columns, one for each entry. Three does not
      // divide eight, so some stripes cross from one plane byte to the next.
      setfillstyle(SOLID_FILL, i);
      bar(i * 3, 0, i * 3 + 2, 30);
    }
    getimage(0, 0, 47, 30, block.data());
    putimage(200, 100, block.data(), block.size(), COPY_PUT);
  });
  // The header holds width and height less one, low byte first: 47 and 30 for a 48 by 31 block.
  EXPECT_EQ(block[0], 47);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], 30);
  EXPECT_EQ(block[3], 0);
  for (int y = 0; y <= 30; ++y)
    for (int x = 0; x <= 47; ++x) ASSERT_EQ(px(200 + x, 100 + y), px(x, y));
  // The first pixel to the right of the copy must still be black.
  EXPECT_EQ(px(248, 100), 0);
}

// The block's bytes on any machine: width and height less one as little-endian
// words, then each row's planes 0 to 3, a bit a pixel, the leftmost in the high
// bit; getimage and the packer write them so, and the pixel reader reads them.
TEST_F(Kernel, ImageBlockBytesAreTheSameOnEveryMachine) {
  const std::vector<std::uint8_t> entries = {1, 2, 4, 8, 15, 0, 3, 5, 9, 6};
  // Worked by hand from the entries. The header is 9 and 0 for 10 by 1. Plane 0 takes bit 0 of
  // each entry: 1,0,0,0,1,0,1,1 is 0x8B, then 1,0 padded with zeros is 0x80. Planes 1 to 3 follow
  // in the same way, and the two spare bytes are zero.
  const std::vector<std::uint8_t> bytes = {0x09, 0x00, 0x00, 0x00, 0x8B, 0x80, 0x4A,
                                           0x40, 0x29, 0x40, 0x18, 0x80, 0x00, 0x00};
  // Filled with a value found nowhere in the expected bytes, so a byte getimage fails to write, a
  // spare one included, shows up as a mismatch.
  std::vector<std::uint8_t> got(imagesize(100, 50, 109, 50), 0xEE);
  run([&] {
    // The entries go straight into the framebuffer, so the expected bytes depend on no drawing
    // call.
    for (int x = 0; x < 10; ++x)
      machine().gfx.pixels[static_cast<std::size_t>(50 * kScreenWidthPx + 100 + x)] =
          entries[static_cast<std::size_t>(x)];
    getimage(100, 50, 109, 50, got.data());
  });
  EXPECT_EQ(got, bytes);
  std::vector<std::uint8_t> packed(image_block_size(10, 1), 0xEE);
  pack_image_block(entries.data(), 10, 1, packed.data());
  EXPECT_EQ(packed, bytes);
  // The reader is given the bytes written by hand, so an error shared by writer and reader cannot
  // cancel out.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image_block_pixel(bytes.data(), x, 0), entries[static_cast<std::size_t>(x)]);
}

TEST_F(Kernel, ExclusiveOrTwiceRestoresTheScreen) {
  std::vector<std::uint8_t> shape(20 * 27);
  for (std::size_t i = 0; i < shape.size(); ++i) shape[i] = static_cast<std::uint8_t>((i * 7) % 16);
  std::vector<std::uint8_t> block(image_block_size(20, 27));
  pack_image_block(shape.data(), 20, 27, block.data());
  std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx> first{}, after_one{};
  run([&] {
    setfillstyle(CLOSE_DOT_FILL, 12);
    bar(0, 0, 639, 349);
    first = machine().gfx.pixels;
    putimage(300, 200, block.data(), block.size(), XOR_PUT);
    after_one = machine().gfx.pixels;
    putimage(300, 200, block.data(), block.size(), XOR_PUT);
  });
  // Without this check, a putimage that drew nothing would pass the final comparison.
  EXPECT_NE(after_one, first);
  // Pixel (3, 1) of the block lands on (303, 201). Its shape index is 23, and 23 * 7 % 16 = 1, so
  // the screen's entry there must have its lowest bit flipped.
  EXPECT_EQ(after_one[static_cast<std::size_t>(201) * kScreenWidthPx + 303],
            first[static_cast<std::size_t>(201) * kScreenWidthPx + 303] ^ shape[1 * 20 + 3]);
  EXPECT_EQ(m.gfx.pixels, first);
}

// Every width from one pixel to past four plane bytes, at every alignment on the
// screen: each pixel is its own entry, copied, or combined by exclusive or with
// the screen beneath; the pixels beside the block stay as they were.
TEST_F(Kernel, PutimageDrawsEachPixelAtEveryWidthAndPlace) {
  // The width goes into the entry so that each width has a different picture, and the ground
  // varies with x and y so that a shifted or stray pixel is likely to show.
  const auto entry = [](int x, int y, int w) { return static_cast<std::uint8_t>((x * 5 + y * 3 + w) % 16); };
  const auto ground = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y) % 16); };
  for (int w = 1; w <= 33; ++w) {
    std::vector<std::uint8_t> shape(static_cast<std::size_t>(w) * 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < w; ++x) shape[static_cast<std::size_t>(y * w + x)] = entry(x, y, w);
    std::vector<std::uint8_t> block(image_block_size(w, 2));
    pack_image_block(shape.data(), w, 2, block.data());
    for (int op : {COPY_PUT, XOR_PUT}) {
      // Eight neighbouring starts cover each position within a byte. The widest block at the last
      // start ends at 15 + 33 = 48, exactly the width of the area compared.
      for (int left = 8; left < 16; ++left) {
        run([&] {
          // The ground is laid again in each run because initgraph has just cleared the screen.
          // The block covers rows 1 and 2, leaving rows 0 and 3 to catch writes above or below it.
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 48; ++x)
              machine().gfx.pixels[static_cast<std::size_t>(y * kScreenWidthPx + x)] = ground(x, y);
          putimage(left, 1, block.data(), block.size(), op);
        });
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 48; ++x) {
            const bool inside = y >= 1 && y < 3 && x >= left && x < left + w;
            int want = ground(x, y);
            if (inside) want = op == COPY_PUT ? entry(x - left, y - 1, w) : want ^ entry(x - left, y - 1, w);
            ASSERT_EQ(px(x, y), want) << "width " << w << " at " << left << (op == XOR_PUT ? " xor" : " copy")
                                      << ", pixel " << x << "," << y;
          }
      }
    }
  }
}

// The bits a block holds past its width in each row's last plane byte are
// no pixels: they change nothing beside the block, wherever its last eight
// pixels fall (inside the row or against its right edge), copied or combined.
TEST_F(Kernel, PutimageKeepsToItsWidthWhateverThePaddingHolds) {
  const auto entry = [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y * 5 + 1) % 16); };
  const auto ground = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y) % 16); };
  struct Case {
    int w, left;
  };
  // Besides plain positions, these reach the right edge. Width 18 at 622 ends flush at 640; at 619
  // it ends at 637, yet its last plane byte starts at 635 and all eight of its bits would reach
  // 643, past the edge.
  const Case cases[] = {{1, 8}, {7, 9}, {9, 100}, {18, 300}, {20, 13}, {18, 622}, {18, 619}, {20, 617}, {3, 637}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> shape(static_cast<std::size_t>(c.w) * 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < c.w; ++x) shape[static_cast<std::size_t>(y * c.w + x)] = entry(x, y);
    std::vector<std::uint8_t> block(image_block_size(c.w, 2));
    pack_image_block(shape.data(), c.w, 2, block.data());
    // Bytes one plane takes for one row: width 18 gives 3.
    const int bpr = (c.w + 7) / 8;
    // A width that is a multiple of eight has no padding, and the mask would then be 0xFF and
    // overwrite real pixels. For width 18 the last byte holds 2 pixels, so the mask is 0xFF >> 2 =
    // 0x3F. The offset skips the 4 header bytes, then goes to the last byte of each of the 2 * 4
    // plane rows.
    if (c.w % 8 != 0)
      for (int row_plane = 0; row_plane < 2 * 4; ++row_plane)
        block[static_cast<std::size_t>(4 + row_plane * bpr + bpr - 1)] |= static_cast<std::uint8_t>(0xFF >> (c.w % 8));
    for (int op : {COPY_PUT, XOR_PUT}) {
      run([&] {
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < kScreenWidthPx; ++x)
            machine().gfx.pixels[static_cast<std::size_t>(y * kScreenWidthPx + x)] = ground(x, y);
        putimage(c.left, 1, block.data(), block.size(), op);
      });
      // Rows are compared over their full width because a pixel drawn past column 639 would land
      // at the start of the next row.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < kScreenWidthPx; ++x) {
          const bool inside = y >= 1 && y < 3 && x >= c.left && x < c.left + c.w;
          int want = ground(x, y);
          if (inside) want = op == COPY_PUT ? entry(x - c.left, y - 1) : want ^ entry(x - c.left, y - 1);
          ASSERT_EQ(px(x, y), want) << "width " << c.w << " at " << c.left << (op == XOR_PUT ? " xor" : " copy")
                                    << ", pixel " << x << "," << y;
        }
    }
  }
}

// A block put again from the same place after the program changed its bytes
// draws what it holds now.
TEST_F(Kernel, APutimageOfABlockChangedInPlaceDrawsItsNewEntries) {
  std::vector<std::uint8_t> shape(20 * 27, 9);
  std::vector<std::uint8_t> block(image_block_size(20, 27));
  pack_image_block(shape.data(), 20, 27, block.data());
  run([&] {
    putimage(100, 100, block.data(), block.size(), COPY_PUT);
    shape[5 * 20 + 7] = 4;
    // Address and size are the same as in the first call and only the contents differ, so anything
    // remembered by address alone would draw the old entry.
    pack_image_block(shape.data(), 20, 27, block.data());
    putimage(200, 100, block.data(), block.size(), COPY_PUT);
  });
  // The first copy keeps the entry it was drawn with, the second shows the new one, and the pixel
  // next to it is unchanged.
  EXPECT_EQ(px(107, 105), 9);
  EXPECT_EQ(px(207, 105), 4);
  EXPECT_EQ(px(208, 105), 9);
}

TEST_F(Kernel, PutimageClipping) {
  // A 20 × 27 block of entry 15 put at each edge.
  std::vector<std::uint8_t> shape(20 * 27, 15);
  std::vector<std::uint8_t> block(image_block_size(20, 27));
  pack_image_block(shape.data(), 20, 27, block.data());
  // The edges are treated differently. A block that crosses the left, right or top edge is not
  // drawn at all: x = 620 fits, as 620 + 20 = 640, but 621 draws nothing. One that crosses the
  // bottom is cut: at y = 324 there is room for 26 of its 27 rows.
  struct Case {
    int x, y;
    bool drawn;
    int rows_drawn;
  } cases[] = {
      {0, 0, true, 27},    {620, 0, true, 27},  {621, 0, false, 0}, {-1, 0, false, 0},   {0, -1, false, 0},
      {10, 323, true, 27}, {10, 324, true, 26}, {10, 349, true, 1}, {10, 350, false, 0},
  };
  for (const Case& c : cases) {
    run([&] { putimage(c.x, c.y, block.data(), block.size(), COPY_PUT); });
    int lit = 0;
    // Counting over the whole screen also catches pixels drawn in the wrong place; run starts each
    // case from black.
    for (std::uint8_t p : m.gfx.pixels) lit += p == 15;
    EXPECT_EQ(lit, c.drawn ? 20 * c.rows_drawn : 0) << c.x << "," << c.y;
  }
}

TEST_F(Kernel, BlockClaimingMoreThanItsBufferDrawsNothing) {
  std::vector<std::uint8_t> shape(48 * 31, 14);
  std::vector<std::uint8_t> block(image_block_size(48, 31));
  pack_image_block(shape.data(), 48, 31, block.data());
  // A 48 by 31 block needs 4 + 6 * 4 * 31 = 748 bytes; the two spare ones may be missing. One row
  // more needs 772, and width 49 takes 7 bytes a plane row and needs 872, so both exceed the 750
  // given.
  struct Case {
    const char* what;
    std::size_t buffer;
    int width_minus_1, height_minus_1;
    bool drawn;
  } cases[] = {
      {"as packed", 750, 47, 30, true},
      {"without the two spare bytes", 748, 47, 30, true},
      {"one byte short", 747, 47, 30, false},
      {"header of a taller block", 750, 47, 31, false},
      {"header of a wider block", 750, 48, 30, false},
      {"huge header", 750, 0xFFFF, 0xFFFF, false},
      {"buffer shorter than a header", 3, 47, 30, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so a changed header does not carry over to the next.
    std::vector<std::uint8_t> b = block;
    b[0] = static_cast<std::uint8_t>(c.width_minus_1 & 0xFF);
    b[1] = static_cast<std::uint8_t>(c.width_minus_1 >> 8);
    b[2] = static_cast<std::uint8_t>(c.height_minus_1 & 0xFF);
    b[3] = static_cast<std::uint8_t>(c.height_minus_1 >> 8);
    // Only the size passed is shortened; the vector itself keeps its 750 bytes.
    run([&] { putimage(0, 0, b.data(), c.buffer, COPY_PUT); });
    EXPECT_EQ(px(0, 0), c.drawn ? 14 : 0) << c.what;
  }
}

// A host compares only the rows the kernel says it wrote: a row a call changes
// and leaves unmarked would never reach the window. Each call runs on a screen of
// close dots, from the top left and clipped at the edges; the calls that draw a
// part of the screen mark no row outside it.
// What a call marks, rows and the columns of each, holds every entry it
// changes and, once the picture before it was handed over, nothing else.
TEST_F(Kernel, EveryDrawingCallMarksEachRowAndColumnItChangesAndOnlyItsOwn) {
  std::vector<std::uint8_t> shape(20 * 27);
  // Entries run from 1 to 15 and skip 0, so exclusive or changes each pixel the block covers.
  for (std::size_t i = 0; i < shape.size(); ++i) shape[i] = static_cast<std::uint8_t>(1 + i % 15);
  std::vector<std::uint8_t> block(image_block_size(20, 27));
  pack_image_block(shape.data(), 20, 27, block.data());
  struct Case {
    const char* name;
    std::function<void()> draw;
    // Both ends are inclusive here, while the machine's answers are half-open; the checks below
    // therefore add one to the last row and column.
    int first_row, last_row;  // rows it may mark; -1: every row
    int first_col, last_col;  // columns it may mark
  } cases[] = {
      {"bar", [] { bar(5, 40, 90, 60); }, 40, 60, 5, 90},
      {"bar reversed, clipped", [] { bar(630, 360, 600, 340); }, 340, 349, 600, 630},
      {"bar of close dots",
       [] {
         setfillstyle(CLOSE_DOT_FILL, 14);
         bar(0, 100, 639, 131);
       },
       100, 131, 0, 639},
      {"whole-width bar", [] { bar(0, 10, 639, 20); }, 10, 20, 0, 639},
      {"bar of column 0", [] { bar(0, 5, 0, 9); }, 5, 9, 0, 0},
      {"bar of column 639, row 349", [] { bar(639, 349, 639, 349); }, 349, 349, 639, 639},
      {"rectangle", [] { rectangle(100, 200, 50, 150); }, 150, 200, 50, 100},
      {"rectangle over the edges", [] { rectangle(-5, -5, 700, 30); }, 0, 30, 0, 639},
      {"text", [] { outtextxy(10, 300, "HELLO"); }, 300, 307, 10, 49},
      {"text centred on its line",
       [] {
         // Vertical justification 1 centres the 8 pixel high text on the line: y = 100 gives rows
         // 96 to 103.
         settextjustify(CENTER_TEXT, 1);
         outtextxy(320, 100, "MW");
       },
       96, 103, 312, 327},
      {"text by its bottom",
       [] {
         // Vertical justification 0 puts the text's last row on the given line, so y = 7 gives
         // rows 0 to 7.
         settextjustify(LEFT_TEXT, 0);
         outtextxy(0, 7, "W");
       },
       0, 7, 0, 7},
      {"image", [&] { putimage(300, 200, block.data(), block.size(), COPY_PUT); }, 200, 226, 300, 319},
      {"image, exclusive or", [&] { putimage(0, 0, block.data(), block.size(), XOR_PUT); }, 0, 26, 0, 19},
      {"image at the right edge", [&] { putimage(620, 100, block.data(), block.size(), XOR_PUT); }, 100, 126, 620, 639},
      {"image cut at the bottom", [&] { putimage(10, 340, block.data(), block.size(), XOR_PUT); }, 340, 349, 10, 29},
      {"clearviewport", [] { clearviewport(); }, -1, -1, 0, 639},
      {"initgraph",
       [] {
         int d = EGA, g = EGAHI;
         initgraph(&d, &g, "");
       },
       -1, -1, 0, 639},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx> before{};
    std::uint64_t version = 0;
    run([&] {
      setfillstyle(CLOSE_DOT_FILL, 9);
      bar(0, 0, 639, 349);
      setfillstyle(SOLID_FILL, 12);
      setcolor(10);
      machine().poll(Machine::Poll::Input);  // the picture so far handed over
      // Picture and version are taken after the hand-over and just before the call, so the
      // differences and marks found below come from that call alone.
      before = machine().gfx.pixels;
      version = machine().picture_version;
      c.draw();
    });
    ASSERT_GT(m.picture_version, version) << c.name;
    const Machine::Written rows = m.graphics_rows_written_since(version);
    if (c.first_row >= 0) {
      EXPECT_GE(rows.first, c.first_row) << c.name;
      EXPECT_LE(rows.last, c.last_row + 1) << c.name;
    }
    int changed_rows = 0;
    for (int y = 0; y < kScreenHeightPx; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kScreenWidthPx;
      const bool changed = std::memcmp(m.gfx.pixels.data() + at, before.data() + at, kScreenWidthPx) != 0;
      changed_rows += changed ? 1 : 0;
      const bool marked = m.graphics_row_written_since(y, version);
      const Machine::Written columns = m.graphics_columns_written_since(y, version);
      // This holds one way only: a changed row must be marked, but a marked row need not have
      // changed, as when a call draws the entry that was already there.
      if (changed) {
        EXPECT_TRUE(marked) << c.name << ": row " << y << " changed, unmarked";
        EXPECT_TRUE(y >= rows.first && y < rows.last) << c.name << ": row " << y << " outside the rows marked";
        for (int x = 0; x < kScreenWidthPx; ++x)
          if (m.gfx.pixels[at + static_cast<std::size_t>(x)] != before[at + static_cast<std::size_t>(x)]) {
            EXPECT_TRUE(x >= columns.first && x < columns.last) << c.name << ": " << x << "," << y << " unmarked";
          }
      }
      if (c.first_row >= 0 && (y < c.first_row || y > c.last_row)) {
        EXPECT_FALSE(marked) << c.name << ": row " << y << " marked";
      }
      if (marked) {
        EXPECT_GE(columns.first, c.first_col) << c.name << ": row " << y;
        EXPECT_LE(columns.last, c.last_col + 1) << c.name << ": row " << y;
      }
    }
    // A call that changed nothing would meet the row checks above without testing them.
    EXPECT_GT(changed_rows, 0) << c.name;
  }
}

// A host that looks for what changed since a version before the last
// hand-over of the picture is told every row and column written since then,
// though the machine has begun gathering afresh.
TEST_F(Kernel, WhatWasWrittenHoldsEveryWriteSinceAnyVersion) {
  // The two versions bracket the first bar: `start` comes before it, `handed_over` after it and
  // before the other two. Row 5 therefore has columns 10 to 40 written since `start`, but only 30
  // to 40 since `handed_over`.
  std::uint64_t start = 0, handed_over = 0;
  run([&] {
    machine().poll(Machine::Poll::Input);
    start = machine().picture_version;
    bar(10, 5, 20, 5);
    machine().poll(Machine::Poll::Input);
    handed_over = machine().picture_version;
    bar(30, 5, 40, 5);
    bar(600, 300, 610, 349);
  });
  struct Case {
    const char* name;
    std::uint64_t since;
    int row;
    Machine::Written columns;  // what must be held, at least
    // Only a query from the latest hand-over must give the exact columns; from an earlier version
    // the answer may be wider but must not leave out a write.
    bool exact;
  };
  const Case cases[] = {
      {"since the hand-over", handed_over, 5, {30, 41}, true},
      {"since before it", start, 5, {10, 41}, false},
      {"the last row, since the hand-over", handed_over, 349, {600, 611}, true},
      {"the last row, since before it", start, 349, {600, 611}, false},
  };
  for (const Case& c : cases) {
    const Machine::Written got = m.graphics_columns_written_since(c.row, c.since);
    EXPECT_LE(got.first, c.columns.first) << c.name;
    EXPECT_GE(got.last, c.columns.last) << c.name;
    if (c.exact) {
      EXPECT_EQ(got, c.columns) << c.name;
    }
    const Machine::Written rows = m.graphics_rows_written_since(c.since);
    EXPECT_LE(rows.first, 5) << c.name;
    EXPECT_EQ(rows.last, 350) << c.name;
  }
  // Nothing has been written since the current version, so the answer is the empty range.
  EXPECT_EQ(m.graphics_rows_written_since(m.picture_version), (Machine::Written{0, 0}));
}

TEST_F(Kernel, PaletteEntriesChangeEveryPixelDrawnWithThem) {
  Palette saved{};
  std::vector<std::uint32_t> rgb(kScreenWidthPx * kScreenHeightPx);
  run([&] {
    setfillstyle(SOLID_FILL, 3);
    bar(0, 0, 9, 9);
    getpalette(&saved);
    // Changes what entry 3 looks like without touching the pixels: they keep 3, and rendering
    // turns them into colour 1, which is 0x0000AA.
    setpalette(3, 1);
  });
  EXPECT_EQ(saved.colors[3], 3);
  EXPECT_EQ(m.gfx.palette.colors[3], 1);
  EXPECT_EQ(px(0, 0), 3);  // the framebuffer keeps entries
  render_graphics(m, rgb.data());
  EXPECT_EQ(rgb[0], 0x0000AAu);
  run([&] {
    Palette black{};
    black.size = 16;
    setallpalette(&black);
  });
  // The second run's initgraph had put the standard palette back, so these zeros come from
  // setallpalette.
  for (std::uint8_t c : m.gfx.palette.colors) EXPECT_EQ(c, 0);
}

TEST_F(Kernel, PresentedFrameMapsEveryPixelThroughThePalette) {
  run([] {
    for (int y = 0; y < kScreenHeightPx; ++y)
      for (int x = 0; x < kScreenWidthPx; x += 37) {
        // Adding y shifts the stripes by one entry on each row, so a row taken from the wrong
        // place does not match. The last stripe starts at 629 and is clipped at the right edge.
        setfillstyle(SOLID_FILL, (x / 37 + y) % 16);
        bar(x, y, x + 36, y);
      }
    // Multiplying by an odd number keeps the sixteen values distinct modulo 64, so no two entries
    // share a palette value.
    for (int i = 0; i < 16; ++i) setpalette(i, (i * 11 + 5) % 64);
  });
  std::vector<std::uint32_t> rgb(kScreenWidthPx * kScreenHeightPx);
  render_graphics(m, rgb.data());
  for (std::size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(rgb[i], ega_rgb(m.gfx.palette.colors[m.gfx.pixels[i]])) << i;
}

TEST_F(Kernel, ARegionOfThePresentedFrameIsThatPartOfTheWholeAndNothingElse) {
  run([] {
    for (int y = 0; y < kScreenHeightPx; ++y)
      for (int x = 0; x < kScreenWidthPx; x += 13) {
        setfillstyle(SOLID_FILL, (x / 13 + y * 3) % 16);
        bar(x, y, x + 12, y);
      }
    for (int i = 0; i < 16; ++i) setpalette(i, (i * 7 + 3) % 64);
  });
  std::vector<std::uint32_t> whole(kScreenWidthPx * kScreenHeightPx);
  render_graphics(m, whole.data());
  // Inside, along the edges, whole rows, odd widths (the wide path's last
  // sixteen overlapping those before), sixteen and one more, clipped.
  struct Case {
    int top, bottom, left, right;
  } cases[] = {{16, 32, 100, 140},   {0, 1, 0, 1},         {340, 350, 617, 640}, {48, 64, 0, 640},
               {5, 6, 3, 22},        {-4, 3, -9, 7},       {345, 400, 630, 700}, {20, 20, 0, 640},
               {100, 103, 200, 216}, {100, 103, 200, 217}, {100, 103, 623, 640}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + ".." + std::to_string(c.bottom) + " x " + std::to_string(c.left) + ".." +
                 std::to_string(c.right));
    // The marker has its top byte set, which the colours here do not, so an unwritten pixel cannot
    // pass for a drawn one.
    std::vector<std::uint32_t> part(whole.size(), 0xDEADBEEFu);
    render_graphics_region(m, part.data(), c.top, c.bottom, c.left, c.right);
    for (int y = 0; y < kScreenHeightPx; ++y)
      for (int x = 0; x < kScreenWidthPx; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x);
        const bool inside = y >= c.top && y < c.bottom && x >= c.left && x < c.right;
        ASSERT_EQ(part[i], inside ? whole[i] : 0xDEADBEEFu) << x << "," << y;
      }
  }
}

// Runs of a frame through the palette give the whole frame's pixels there,
// and write nothing outside their rows; a short run may take neighbours of
// its row along, as the whole frame has them.
TEST_F(Kernel, RunsOfAFrameAreThosePartsOfTheWholeFrame) {
  run([] {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < kScreenWidthPx; ++x) {
        // x * 5 alone would repeat every sixteen pixels and hide a conversion that is off by
        // sixteen; x / 7 breaks that repeat.
        setfillstyle(SOLID_FILL, (x * 5 + x / 7 + y * 3) % 16);
        bar(x, y, x, y);
      }
    for (int i = 0; i < 16; ++i) setpalette(i, (i * 13 + 2) % 64);
  });
  std::vector<std::uint32_t> whole(kScreenWidthPx * kScreenHeightPx);
  render_graphics(m, whole.data());
  const PaletteRuns palette(m);
  constexpr std::size_t kRow = kScreenWidthPx;
  // Short and long, at either end of a row, sixteen and one more, empty; in
  // rows 1 and 2 (rows 0 and 3 are the guards).
  const std::vector<EntryRun> cases[] = {
      {{kRow, 0, 1}},
      {{kRow, 0, 15}},
      {{kRow, 3, 7}},
      {{kRow, 100, 16}},
      {{kRow, 100, 17}},
      {{kRow, 101, 40}},
      {{kRow, 625, 15}},
      {{kRow, 639, 1}},
      {{kRow, 630, 10}},
      {{kRow, 624, 16}},
      {{kRow, 0, 640}},
      {{kRow, 320, 0}},
      {{kRow, 5, 3}, {2 * kRow, 630, 9}, {2 * kRow, 10, 30}},
  };
  constexpr std::uint32_t kUntouched = 0xDEADBEEFu;
  for (const auto& runs : cases) {
    const std::string what = std::to_string(runs.front().first) + "+" + std::to_string(runs.front().n);
    // Four rows are enough: the runs lie in rows 1 and 2, with a guard row on either side.
    std::vector<std::uint32_t> out(4 * kRow, kUntouched);
    palette.convert_runs(m.gfx.pixels.data(), kRow, runs.data(), runs.size(), out.data());
    for (std::size_t at = 0; at < out.size(); ++at) {
      const std::size_t y = at / kRow, x = at % kRow;
      bool asked = false;
      // A run names its row by the index of that row's first pixel, so row_at is compared with y *
      // 640, not with y.
      for (const EntryRun& r : runs) asked = asked || (r.row_at == y * kRow && x >= r.first && x < r.first + r.n);
      // A pixel asked for is checked even if it still holds the marker, so a skipped one fails. A
      // pixel not asked for is checked only if it was written, and then must match the whole
      // frame.
      if (asked || out[at] != kUntouched) {
        ASSERT_TRUE(y == 1 || y == 2) << x << "," << y << " written, of " << what;
        ASSERT_EQ(out[at], whole[at]) << x << "," << y << (asked ? " of " : " beside ") << what;
      }
    }
  }
}

// Each render goes through the palette as it is then: an entry changed
// between two renders, and changed back, shows at once in each.
TEST_F(Kernel, EachRenderShowsThePaletteAsItIsThen) {
  run([] {
    setfillstyle(SOLID_FILL, 5);
    bar(0, 0, 39, 9);
  });
  std::vector<std::uint32_t> rgb(kScreenWidthPx * kScreenHeightPx);
  for (const std::uint8_t colour : {std::uint8_t{5}, std::uint8_t{63}, std::uint8_t{20}, std::uint8_t{5}}) {
    // Written straight into the machine with no kernel call, so a renderer that keeps a converted
    // palette has to notice the change itself.
    m.gfx.palette.colors[5] = colour;
    render_graphics_region(m, rgb.data(), 0, 10, 0, 40);
    EXPECT_EQ(rgb[3 * kScreenWidthPx + 7], ega_rgb(colour)) << "region, colour " << int{colour};
    render_graphics(m, rgb.data());
    // The bar's last pixel, (39, 9), as its corners are inclusive.
    EXPECT_EQ(rgb[9 * kScreenWidthPx + 39], ega_rgb(colour)) << "whole, colour " << int{colour};
  }
}

// The low three bits add 0xAA to blue, green and red, and the high three add 0x55 in the same
// order. So 20, bits 2 and 4, gives red 0xAA and green 0x55, and 63 gives 0xFF in all three.
TEST(EgaColours, SixBitValuesToRgb) {
  struct Case {
    std::uint8_t value;
    std::uint32_t rgb;
  } cases[] = {{0, 0x000000},  {1, 0x0000AA},  {7, 0xAAAAAA},  {20, 0xAA5500}, {56, 0x555555},
               {60, 0xFF5555}, {62, 0xFFFF55}, {63, 0xFFFFFF}, {57, 0x5555FF}};
  // The cast makes a failure print the number; a std::uint8_t would print as a character.
  for (const Case& c : cases) EXPECT_EQ(ega_rgb(c.value), c.rgb) << int(c.value);
}

// The picture is filled before closegraph so that the blank first cell and the cursor at the
// origin show the text screen was cleared, not just switched to.
TEST_F(Kernel, ClosegraphBringsBackTheEarlierModeCleared) {
  run([] {
    setfillstyle(SOLID_FILL, 4);
    bar(0, 0, 639, 349);
    closegraph();
  });
  EXPECT_EQ(m.mode, VideoMode::Text80x25);
  EXPECT_EQ(m.text.cells[0], ' ');
  EXPECT_EQ(m.text.cursor_col, 0);
  EXPECT_EQ(m.text.cursor_row, 0);
}

}  // namespace
