// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// getimage / putimage with arbitrary blocks, buffer sizes, places and operations.
// Input: op, x, y, buffer size (2 bytes each, little-endian), then the block.
// Also takes a rectangle from the input, gets it and puts it back, which must
// leave the screen as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"

namespace {

int read16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
int left_of(int x) { return std::abs(x) % 600; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  static pc::Machine m;
  static hosts::headless::HeadlessHost host;
  const int op = data[0] & 1;
  const int x = read16(data + 1);
  const int y = read16(data + 3);
  const std::size_t claimed = static_cast<std::uint16_t>(data[5] | (data[6] << 8));
  // The block sits in a buffer of exactly the bytes left, and the size handed to
  // putimage is at most that: reading past it is what the sanitizer watches for.
  std::vector<std::uint8_t> buffer(data + 7, data + size);
  const std::size_t bytes = std::min(claimed, buffer.size());
  hosts::headless::run_body(m, host, [&] {
    using namespace pc;
    static bool started = false;
    if (!started) {
      int driver = EGA, mode = EGAHI;
      initgraph(&driver, &mode, "");
      started = true;
    }
    // A screen of every entry, so that a wrong put shows.
    setfillstyle(SOLID_FILL, (x ^ y) & 15);
    bar(0, 0, 639, 349);
    setfillstyle(SOLID_FILL, (x + 1) & 15);
    bar(left_of(x), 0, left_of(x) + 40, 349);
    putimage(x, y, buffer.empty() ? nullptr : buffer.data(), bytes, op);
    // A rectangle on the screen: getimage then putimage at the same corner.
    const int left = std::abs(x) % 640, top = std::abs(y) % 350;
    const int right = std::min(639, left + static_cast<int>(claimed % 97));
    const int bottom = std::min(349, top + static_cast<int>(claimed % 89));
    const auto before = machine().gfx.pixels;
    std::vector<std::uint8_t> block(imagesize(left, top, right, bottom));
    getimage(left, top, right, bottom, block.data());
    putimage(left, top, block.data(), block.size(), COPY_PUT);
    if (machine().gfx.pixels != before) std::abort();
    putimage(left, top, block.data(), block.size(), XOR_PUT);
    putimage(left, top, block.data(), block.size(), XOR_PUT);
    if (machine().gfx.pixels != before) std::abort();
    return 0;
  });
  return 0;
}
