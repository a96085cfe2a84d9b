// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/page/image_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using hosts::page::pack_image_blocks;
using hosts::page::unpack_image_blocks;

// A block of w × h with every plane byte from a fixed sequence: pixels of every
// colour, and bits past an odd width set too.
Bytes block(int w, int h, std::uint32_t seed) {
  Bytes b = {static_cast<std::uint8_t>((w - 1) & 0xff), static_cast<std::uint8_t>((w - 1) >> 8),
             static_cast<std::uint8_t>((h - 1) & 0xff), static_cast<std::uint8_t>((h - 1) >> 8)};
  const int rows_bytes = (w + 7) / 8 * 4 * h;
  for (int i = 0; i < rows_bytes; ++i) {
    seed = seed * 1664525u + 1013904223u;
    b.push_back(static_cast<std::uint8_t>(seed >> 24));
  }
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct FileCase {
  std::string name;
  Bytes file;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ImageBlocksFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ImageBlocksFile, ComesBackByteForByte) {
  const Bytes& file = GetParam().file;
  EXPECT_EQ(unpack_image_blocks(pack_image_blocks(file)), file);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageBlocksFile,
                         ::testing::Values(FileCase{"Empty", {}}, FileCase{"NoBlock", {0, 0, 0, 0, 1, 2, 3}},
                                           FileCase{"SignSized", block(48, 31, 1)},
                                           FileCase{"OddWidthBitsPastIt", block(57, 43, 2)},
                                           FileCase{"OneByteWide", block(8, 9, 3)},
                                           FileCase{"SlotsWithSlackBetween",
                                                    block(48, 31, 4) + Bytes{0, 0} + block(20, 27, 5) + Bytes(7, 0)},
                                           FileCase{"HeaderPastTheEnd", Bytes{9, 9} + Bytes{47, 0, 30, 0, 1, 2, 3}},
                                           FileCase{"TooSmallToBeABlock", Bytes{6, 0, 6, 0} + Bytes(4 * 7, 0xff)}),
                         [](const ::testing::TestParamInfo<FileCase>& p) { return p.param.name; });

// An 8 × 8 block of colour 5 (planes 0 and 2 set) is its header and 32 bytes of
// pixel pairs.
TEST(ImageBlocks, StoreABlockAsItsPixels) {
  Bytes file = {7, 0, 7, 0};
  for (int row = 0; row < 8; ++row)
    for (const std::uint8_t plane : {0xff, 0x00, 0xff, 0x00}) file.push_back(plane);
  const Bytes want = Bytes{1, 7, 0, 7, 0} + Bytes(32, 0x55);
  EXPECT_EQ(pack_image_blocks(file), want);
}

struct DamageCase {
  std::string name;
  Bytes packed;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class ImageBlocksDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ImageBlocksDamaged, GiveNothing) { EXPECT_FALSE(unpack_image_blocks(GetParam().packed).has_value()); }

// A packed 57 × 43 block with one byte changed by `change`, or cut short.
Bytes damaged(void (*change)(Bytes&)) {
  Bytes b = pack_image_blocks(block(57, 43, 6));
  change(b);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageBlocksDamaged,
    ::testing::Values(DamageCase{"UnknownKind", {2, 0}}, DamageCase{"KeptLengthCut", {0, 3, 0}},
                      DamageCase{"KeptShorterThanItsLength", {0, 5, 0, 0, 0, 1, 2}},
                      DamageCase{"KeptEmpty", {0, 0, 0, 0, 0}},
                      DamageCase{"BlockTooSmall", Bytes{1, 6, 0, 6, 0} + Bytes(64, 0)},
                      DamageCase{"BlockCut", damaged([](Bytes& b) { b.pop_back(); })},
                      // The 29th byte of the first row holds pixel 56 and nothing beside it.
                      DamageCase{"PixelPastAnOddWidth", damaged([](Bytes& b) { b[5 + 28] |= 0x01; })},
                      // The bits past the width come last, one byte a plane row.
                      DamageCase{"BitsPastTheWidthInsideIt", damaged([](Bytes& b) { b.back() |= 0x80; })}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return p.param.name; });

}  // namespace
