// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/graphics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/machine.h"
#include "pc/render.h"
#include "pc/screen_text.h"
#include "pc/text_video.h"

namespace pc {

// The driver is linked into the program; its bytes only identify it.
const std::uint8_t egavga_driver[] = {'E', 'G', 'A', 'V', 'G', 'A', 0};

namespace {

constexpr std::array<std::uint8_t, 16> kStandardPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

GraphicsState& gfx() { return machine().gfx; }

std::uint8_t* row_ptr(int y) { return gfx().pixels.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx; }

// Pattern 11: dots on rows y mod 8 = 0 and 4 at x mod 8 = 0 and 4, on rows 2 and
// 6 at x mod 8 = 2 and 6; every other pixel is entry 0.
bool close_dot_set(int x, int y) {
  const int ry = y & 7;
  const int rx = x & 7;
  if (ry == 0 || ry == 4) return rx == 0 || rx == 4;
  if (ry == 2 || ry == 6) return rx == 2 || rx == 6;
  return false;
}

void plot(int x, int y, std::uint8_t entry) {
  if (x < 0 || y < 0 || x >= kScreenWidthPx || y >= kScreenHeightPx) return;
  row_ptr(y)[x] = entry;
}

int bytes_per_plane_row(int width) { return (width - 1) / 8 + 1; }

// Plane byte → its eight pixels as the low bits of eight bytes, leftmost pixel
// (the high bit) first in memory, whatever the machine's byte order: putimage
// copies these words to the screen's bytes as they lie.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
struct Spread {
  std::uint64_t bytes[256];
  constexpr Spread() : bytes{} {
    for (unsigned v = 0; v < 256; ++v) {
      std::uint64_t word = 0;
      for (unsigned i = 0; i < 8; ++i) {
        // Pixel i is the word's byte i in memory: its low byte on a little-endian
        // machine, its high byte on a big-endian one.
        const unsigned shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
        word |= static_cast<std::uint64_t>((v >> (7 - i)) & 1u) << shift;
      }
      bytes[v] = word;
    }
  }
};
constexpr Spread kSpread{};

}  // namespace

int registerbgidriver(const void* driver) {
  Machine& m = machine();
  if (driver != egavga_driver) return -1;
  if (m.host() != nullptr && !m.host()->graphics_available()) return -1;
  return EGA;
}

void initgraph(int* driver, int* mode, const char* /*path*/) {
  Machine& m = machine();
  GraphicsState& g = m.gfx;
  if (!g.active) g.mode_before = m.mode;
  m.mode = VideoMode::Ega640x350;
  g.active = true;
  g.pixels.fill(0);
  g.texts.clear();
  g.palette.size = 16;
  g.palette.colors = kStandardPalette;
  g.color = 15;
  g.fill_pattern = SOLID_FILL;
  g.fill_color = 15;
  g.justify_h = LEFT_TEXT;
  g.justify_v = TOP_TEXT;
  if (driver != nullptr) *driver = EGA;
  if (mode != nullptr) *mode = EGAHI;
  m.picture_changed();
}

void closegraph() {
  Machine& m = machine();
  if (!m.gfx.active) return;
  m.gfx.active = false;
  bios_set_mode(m.gfx.mode_before);
}

void clearviewport() {
  gfx().pixels.fill(0);
  gfx().texts.clear();
  machine().picture_changed();
}

void setfillstyle(int pattern, int color) {
  gfx().fill_pattern = static_cast<std::uint8_t>(pattern);
  gfx().fill_color = static_cast<std::uint8_t>(color & 15);
}

void bar(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidthPx - 1);
  bottom = std::min(bottom, kScreenHeightPx - 1);
  if (left > right || top > bottom) return;
  const GraphicsState& g = gfx();
  const auto width = static_cast<std::size_t>(right - left + 1);
  if (g.fill_pattern == CLOSE_DOT_FILL) {
    for (int y = top; y <= bottom; ++y) {
      std::uint8_t* row = row_ptr(y);
      for (int x = left; x <= right; ++x) row[x] = close_dot_set(x, y) ? g.fill_color : 0;
    }
  } else {
    // Pattern 0 fills with the background (entry 0); every other pattern this
    // kernel knows is solid.
    const std::uint8_t entry = g.fill_pattern == 0 ? 0 : g.fill_color;
    if (width == static_cast<std::size_t>(kScreenWidthPx))
      std::memset(row_ptr(top), entry, width * static_cast<std::size_t>(bottom - top + 1));
    else
      for (int y = top; y <= bottom; ++y) std::memset(row_ptr(y) + left, entry, width);
  }
  machine().graphics_rows_changed(top, bottom, left, right);
}

void rectangle(int left, int top, int right, int bottom) {
  const std::uint8_t c = gfx().color;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  for (int x = left; x <= right; ++x) {
    plot(x, top, c);
    plot(x, bottom, c);
  }
  for (int y = top; y <= bottom; ++y) {
    plot(left, y, c);
    plot(right, y, c);
  }
  machine().graphics_rows_changed(top, bottom, left, right);
}

void setcolor(int color) { gfx().color = static_cast<std::uint8_t>(color & 15); }
int getcolor() { return gfx().color; }

void settextjustify(int horizontal, int vertical) {
  gfx().justify_h = static_cast<std::uint8_t>(horizontal);
  gfx().justify_v = static_cast<std::uint8_t>(vertical);
}

int textwidth(const char* text) { return static_cast<int>(std::strlen(text)) * 8; }

namespace {

// The texts kept: at most this many, those that no longer show going first.
constexpr std::size_t kKeptTexts = 512;

void remember_text(int x, int y, std::uint8_t color, const char* text) {
  std::vector<DrawnText>& texts = gfx().texts;
  // Room for all of them once: no text drawn later allocates.
  if (texts.capacity() < kKeptTexts) texts.reserve(kKeptTexts);
  std::erase_if(texts, [&](const DrawnText& t) { return t.x == x && t.y == y; });
  if (texts.size() >= kKeptTexts) {
    const GraphicsState& g = gfx();
    std::erase_if(texts, [&](const DrawnText& t) { return !text_shows(g, t); });
    if (texts.size() >= kKeptTexts) texts.erase(texts.begin());
  }
  DrawnText t;
  t.x = x;
  t.y = y;
  t.color = color;
  t.written = machine().next_screen_write();
  const std::size_t n = std::min(std::strlen(text), DrawnText::kMaxChars);
  std::memcpy(t.chars.data(), text, n);
  t.length = static_cast<std::uint8_t>(n);
  texts.push_back(t);
}

}  // namespace

void outtextxy(int x, int y, const char* text) {
  const GraphicsState& g = gfx();
  const int width = textwidth(text);
  if (g.justify_h == CENTER_TEXT)
    x -= width / 2;
  else if (g.justify_h == 2)
    x -= width;
  if (g.justify_v == 1)
    y -= 4;
  else if (g.justify_v == 0)
    y -= 7;
  const std::uint8_t c = g.color;
  remember_text(x, y, c, text);
  const int left = x;
  for (const char* p = text; *p != '\0'; ++p, x += 8) {
    const std::uint8_t* glyph = font8x8[static_cast<unsigned char>(*p)];
    for (int r = 0; r < 8; ++r) {
      const unsigned bits = glyph[r];
      if (bits == 0) continue;
      for (int col = 0; col < 8; ++col)
        if (bits & (0x80u >> col)) plot(x + col, y + r, c);
    }
  }
  machine().graphics_rows_changed(y, y + 7, left, x - 1);
}

std::size_t image_block_size(int width, int height) {
  return static_cast<std::size_t>(bytes_per_plane_row(width)) * 4u * static_cast<std::size_t>(height) + 6u;
}

std::size_t imagesize(int left, int top, int right, int bottom) {
  return image_block_size(std::abs(right - left) + 1, std::abs(bottom - top) + 1);
}

namespace {

// A block starts with its width and height, each less one, as 16-bit little-endian words.
void write_block_header(std::uint8_t* out, int width, int height) {
  const auto w1 = static_cast<std::uint16_t>(width - 1);
  const auto h1 = static_cast<std::uint16_t>(height - 1);
  out[0] = static_cast<std::uint8_t>(w1 & 0xFF);
  out[1] = static_cast<std::uint8_t>(w1 >> 8);
  out[2] = static_cast<std::uint8_t>(h1 & 0xFF);
  out[3] = static_cast<std::uint8_t>(h1 >> 8);
}

}  // namespace

void pack_image_block(const std::uint8_t* entries, int width, int height, std::uint8_t* out) {
  write_block_header(out, width, height);
  const int bpr = bytes_per_plane_row(width);
  std::uint8_t* p = out + 4;
  for (int y = 0; y < height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int b = 0; b < bpr; ++b) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = b * 8 + bit;
          if (x < width && ((entries[y * width + x] >> plane) & 1))
            byte = static_cast<std::uint8_t>(byte | (0x80 >> bit));
        }
        *p++ = byte;
      }
    }
  }
  // The size rule counts two bytes past the rows; they carry nothing.
  p[0] = 0;
  p[1] = 0;
}

bool image_block_header(const std::uint8_t* block, std::size_t block_bytes, int* width, int* height) {
  if (block == nullptr || block_bytes < 4) return false;
  const int w = (block[0] | (block[1] << 8)) + 1;
  const int h = (block[2] | (block[3] << 8)) + 1;
  const std::size_t rows_bytes = static_cast<std::size_t>(bytes_per_plane_row(w)) * 4u * static_cast<std::size_t>(h);
  if (rows_bytes + 4 > block_bytes) return false;
  *width = w;
  *height = h;
  return true;
}

std::uint8_t image_block_pixel(const std::uint8_t* block, int x, int y) {
  const int w = (block[0] | (block[1] << 8)) + 1;
  const int bpr = bytes_per_plane_row(w);
  const std::uint8_t* row = block + 4 + static_cast<std::ptrdiff_t>(y) * bpr * 4;
  const int byte = x >> 3;
  const unsigned mask = 0x80u >> (x & 7);
  std::uint8_t entry = 0;
  for (int plane = 0; plane < 4; ++plane)
    if (row[plane * bpr + byte] & mask) entry = static_cast<std::uint8_t>(entry | (1 << plane));
  return entry;
}

void getimage(int left, int top, int right, int bottom, void* block) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  auto* out = static_cast<std::uint8_t*>(block);
  write_block_header(out, width, height);
  const int bpr = bytes_per_plane_row(width);
  std::uint8_t* p = out + 4;
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* planes = p;
    std::memset(planes, 0, static_cast<std::size_t>(bpr) * 4);
    if (y >= 0 && y < kScreenHeightPx) {
      const std::uint8_t* src = row_ptr(y);
      for (int i = 0; i < width; ++i) {
        const int x = left + i;
        if (x < 0 || x >= kScreenWidthPx) continue;
        const std::uint8_t e = src[x];
        const auto mask = static_cast<std::uint8_t>(0x80u >> (i & 7));
        const int byte = i >> 3;
        for (int plane = 0; plane < 4; ++plane)
          if ((e >> plane) & 1)
            planes[plane * bpr + byte] = static_cast<std::uint8_t>(planes[plane * bpr + byte] | mask);
      }
    }
    p += bpr * 4;
  }
  p[0] = 0;
  p[1] = 0;
}

namespace {

// The last block put, its planes spread to entries: a row of bytes_per_plane_row
// × 8 entries each, those past the width 0. A program puts one block again and
// again (a pointer, by exclusive-or, out and in at each move), and spreading
// its planes cost more than putting its entries.
struct SpreadBlock {
  const std::uint8_t* from = nullptr;
  std::vector<std::uint8_t> bytes;  // the block as it was spread
  std::vector<std::uint8_t> entries;
};

const std::uint8_t* spread_entries(const std::uint8_t* b, std::size_t block_bytes, int width, int height) {
  static SpreadBlock last;
  if (last.from == b && last.bytes.size() == block_bytes && std::memcmp(last.bytes.data(), b, block_bytes) == 0)
    return last.entries.data();
  last.from = b;
  last.bytes.assign(b, b + block_bytes);
  const int bpr = bytes_per_plane_row(width);
  last.entries.resize(static_cast<std::size_t>(bpr) * 8u * static_cast<std::size_t>(height));
  const std::uint8_t* rowsrc = b + 4;
  std::uint8_t* to = last.entries.data();
  for (int r = 0; r < height; ++r, rowsrc += bpr * 4) {
    for (int byte = 0; byte < bpr; ++byte, to += 8) {
      // Each byte of a spread word is 0 or 1, so the planes' shifts stay
      // inside their bytes and the word is eight entries in screen order.
      const std::uint64_t eight = kSpread.bytes[rowsrc[byte]] | (kSpread.bytes[rowsrc[bpr + byte]] << 1) |
                                  (kSpread.bytes[rowsrc[2 * bpr + byte]] << 2) |
                                  (kSpread.bytes[rowsrc[3 * bpr + byte]] << 3);
      std::memcpy(to, &eight, 8);
    }
    // Past the width: nothing, whatever the block's padding bits hold.
    const int past = bpr * 8 - width;
    std::memset(to - past, 0, static_cast<std::size_t>(past));
  }
  return last.entries.data();
}

// The first n (0..8) bytes of a word set, in memory order.
std::uint64_t first_bytes(int n) {
  static constexpr std::array<std::uint8_t, 16> kOnes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::uint64_t mask = 0;
  std::memcpy(&mask, kOnes.data() + 8 - n, 8);
  return mask;
}

// `rows` rows of n bytes (a multiple of eight) exclusive-or'ed into the
// screen's rows from `dst` on, from rows of n bytes end to end.
[[gnu::always_inline]] inline void xor8(std::uint8_t* dst, const std::uint8_t* from) {
  std::uint64_t v = 0, old = 0;
  std::memcpy(&v, from, 8);
  std::memcpy(&old, dst, 8);
  v ^= old;
  std::memcpy(dst, &v, 8);
}

[[gnu::always_inline]] inline void xor16(std::uint8_t* dst, const std::uint8_t* from) {
#if defined(__SSE2__)
  auto* d = reinterpret_cast<__m128i*>(dst);
  _mm_storeu_si128(d, _mm_xor_si128(_mm_loadu_si128(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from))));
#else
  xor8(dst, from);
  xor8(dst + 8, from + 8);
#endif
}

void xor_rows(std::uint8_t* dst, const std::uint8_t* from, std::size_t n, int rows) {
  // A pointer's rows are two or three words: those spelt out, the rest by loop.
  if (n == 24) {
    for (int r = 0; r < rows; ++r, from += n, dst += kScreenWidthPx) {
      xor16(dst, from);
      xor8(dst + 16, from + 16);
    }
    return;
  }
  if (n == 16) {
    for (int r = 0; r < rows; ++r, from += n, dst += kScreenWidthPx) xor16(dst, from);
    return;
  }
  for (int r = 0; r < rows; ++r, from += n, dst += kScreenWidthPx) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) xor16(dst + i, from + i);
    if (i < n) xor8(dst + i, from + i);
  }
}

}  // namespace

void putimage(int x, int y, const void* block, std::size_t block_bytes, int op) {
  const auto* b = static_cast<const std::uint8_t*>(block);
  int width = 0, height = 0;
  if (!image_block_header(b, block_bytes, &width, &height)) return;
  if (x < 0 || y < 0 || x + width > kScreenWidthPx || y >= kScreenHeightPx) return;
  const int rows = std::min(height, kScreenHeightPx - y);
  const int words = bytes_per_plane_row(width);
  const std::uint8_t* from = spread_entries(b, block_bytes, width, height);
  // The last word of a row: whole when eight entries fit on the screen's row
  // from there (its entries past the width are 0 and kept out), else by entry.
  const int last_x0 = (words - 1) * 8;
  const int last_n = width - last_x0;
  const bool last_whole = x + last_x0 + 8 <= kScreenWidthPx;
  const std::uint64_t last_mask = first_bytes(last_n);
  const bool exclusive_or = op == XOR_PUT;
  std::uint8_t* dst = row_ptr(y) + x;
  if (exclusive_or && last_whole) {
    // Entries past the width are 0, and exclusive-or with 0 keeps a byte:
    // each row's words whole, sixteen bytes at a time where they fit (a
    // pointer, out and in at each move, is a few of them a row).
    xor_rows(dst, from, static_cast<std::size_t>(words) * 8u, rows);
    machine().graphics_rows_changed(y, y + rows - 1, x, x + width - 1);
    return;
  }
  for (int r = 0; r < rows; ++r, from += words * 8, dst += kScreenWidthPx) {
    for (int x0 = 0; x0 < last_x0; x0 += 8) {
      std::uint64_t v = 0;
      std::memcpy(&v, from + x0, 8);
      if (exclusive_or) {
        std::uint64_t old = 0;
        std::memcpy(&old, dst + x0, 8);
        v ^= old;
      }
      std::memcpy(dst + x0, &v, 8);
    }
    std::uint8_t* d = dst + last_x0;
    const std::uint8_t* e = from + last_x0;
    if (last_whole) {
      std::uint64_t v = 0, old = 0;
      std::memcpy(&v, e, 8);
      std::memcpy(&old, d, 8);
      v = exclusive_or ? v ^ old : v | (old & ~last_mask);
      std::memcpy(d, &v, 8);
    } else {
      for (int i = 0; i < last_n; ++i) d[i] = exclusive_or ? static_cast<std::uint8_t>(d[i] ^ e[i]) : e[i];
    }
  }
  machine().graphics_rows_changed(y, y + rows - 1, x, x + width - 1);
}

int getpixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidthPx || y >= kScreenHeightPx) return 0;
  return row_ptr(y)[x];
}

void getpalette(Palette* palette) { *palette = gfx().palette; }

void setallpalette(const Palette* palette) {
  GraphicsState& g = gfx();
  const int n = std::min<int>(palette->size, 16);
  for (int i = 0; i < n; ++i)
    g.palette.colors[static_cast<std::size_t>(i)] = palette->colors[static_cast<std::size_t>(i)] & 63;
  machine().picture_changed();
}

void setpalette(int entry, int color) {
  if (entry < 0 || entry > 15) return;
  gfx().palette.colors[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(color & 63);
  machine().picture_changed();
}

}  // namespace pc
