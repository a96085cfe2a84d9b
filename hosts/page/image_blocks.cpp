// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/page/image_blocks.h"

#include <cstddef>

namespace hosts::page {

namespace {

// Each record starts with its kind: bytes kept as they are (a 32-bit length,
// low byte first, then the bytes), or an image block (its four header bytes;
// its pixels row by row, two a byte, the first in the high half; then, when
// the width is not a whole number of bytes, each plane row's bits past it).
constexpr std::uint8_t kKept = 0;
constexpr std::uint8_t kBlock = 1;

struct Shape {
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t row_bytes = 0;  // a plane's row
  std::size_t bytes = 0;  // the whole block, header included
};

// The block whose header is at `at`, when one that size could be there. The
// smallest the programs draw from a file is 8 × 8; anything smaller (a run of
// zeros reads as a 1 × 1 block) is taken as it is.
std::optional<Shape> shape_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (bytes.size() - at < 4) return std::nullopt;
  Shape s;
  s.width = (bytes[at] | static_cast<std::size_t>(bytes[at + 1]) << 8) + 1;
  s.height = (bytes[at + 2] | static_cast<std::size_t>(bytes[at + 3]) << 8) + 1;
  if (s.width < 8 || s.height < 8 || s.width > 640 || s.height > 480) return std::nullopt;
  s.row_bytes = (s.width + 7) / 8;
  s.bytes = 4 + s.height * 4 * s.row_bytes;
  return s;
}

// The bits of a plane row's last byte that lie past the width.
std::uint8_t past_width(const Shape& s) {
  const std::size_t used = s.width - (s.row_bytes - 1) * 8;
  return static_cast<std::uint8_t>(0xffu >> used);
}

void put_kept(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  out.push_back(kKept);
  const std::size_t n = bytes.size();
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> pack_image_blocks(std::span<const std::uint8_t> file) {
  std::vector<std::uint8_t> out;
  std::size_t kept_from = 0;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::optional<Shape> s = shape_at(file, at);
    if (!s || file.size() - at < s->bytes) {
      ++at;
      continue;
    }
    put_kept(out, file.subspan(kept_from, at - kept_from));
    out.push_back(kBlock);
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
               file.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const std::uint8_t* rows = file.data() + at + 4;
    for (std::size_t y = 0; y < s->height; ++y) {
      const std::uint8_t* row = rows + y * 4 * s->row_bytes;
      for (std::size_t x = 0; x < s->width; x += 2) {
        unsigned pair = 0;
        for (std::size_t n = x; n < x + 2; ++n) {
          pair <<= 4;
          if (n >= s->width) continue;
          const unsigned mask = 0x80u >> (n & 7);
          for (std::size_t plane = 0; plane < 4; ++plane)
            if ((row[plane * s->row_bytes + n / 8] & mask) != 0) pair |= 1u << plane;
        }
        out.push_back(static_cast<std::uint8_t>(pair));
      }
    }
    if (const std::uint8_t past = past_width(*s); past != 0)
      for (std::size_t r = 0; r < s->height * 4; ++r)
        out.push_back(static_cast<std::uint8_t>(rows[r * s->row_bytes + s->row_bytes - 1] & past));
    at += s->bytes;
    kept_from = at;
  }
  put_kept(out, file.subspan(kept_from));
  return out;
}

std::optional<std::vector<std::uint8_t>> unpack_image_blocks(std::span<const std::uint8_t> packed) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  while (at < packed.size()) {
    const std::uint8_t kind = packed[at++];
    if (kind == kKept) {
      if (packed.size() - at < 4) return std::nullopt;
      std::size_t n = 0;
      for (int i = 0; i < 4; ++i) n |= static_cast<std::size_t>(packed[at++]) << (8 * i);
      if (n == 0 || packed.size() - at < n) return std::nullopt;
      out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
      continue;
    }
    if (kind != kBlock) return std::nullopt;
    const std::optional<Shape> s = shape_at(packed, at);
    if (!s) return std::nullopt;
    const std::uint8_t past = past_width(*s);
    const std::size_t pixels = (s->width + 1) / 2 * s->height;
    if (packed.size() - at - 4 < pixels + (past != 0 ? s->height * 4 : 0)) return std::nullopt;
    const std::size_t start = out.size();
    out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
               packed.begin() + static_cast<std::ptrdiff_t>(at + 4));
    out.resize(start + s->bytes, 0);
    std::uint8_t* rows = out.data() + start + 4;
    const std::uint8_t* from = packed.data() + at + 4;
    for (std::size_t y = 0; y < s->height; ++y) {
      std::uint8_t* row = rows + y * 4 * s->row_bytes;
      for (std::size_t x = 0; x < s->width; x += 2) {
        const std::uint8_t pair = *from++;
        // An odd width's last byte has nothing in its second pixel.
        if (x + 1 == s->width && (pair & 0x0f) != 0) return std::nullopt;
        for (std::size_t n = x; n < x + 2 && n < s->width; ++n) {
          const unsigned entry = n == x ? pair >> 4 : pair & 0x0fu;
          const auto mask = static_cast<std::uint8_t>(0x80u >> (n & 7));
          for (std::size_t plane = 0; plane < 4; ++plane)
            if ((entry & (1u << plane)) != 0) row[plane * s->row_bytes + n / 8] |= mask;
        }
      }
    }
    if (past != 0)
      for (std::size_t r = 0; r < s->height * 4; ++r) {
        const std::uint8_t bits = *from++;
        if ((bits & ~past) != 0) return std::nullopt;
        rows[r * s->row_bytes + s->row_bytes - 1] |= bits;
      }
    at = static_cast<std::size_t>(from - packed.data());
  }
  return out;
}

}  // namespace hosts::page
