// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// signicon: an application icon drawn from one sign's art, as a square PNG.
//   signicon <art folder> <sign number> <size> <icon.png>
// The sign is shown as the quiz shows it, every pixel 48:35 as tall as it is
// wide, centred and as large as the square allows; the board around it (grey
// reached from the edge) is transparent. Each icon pixel is the mean of 8 × 8
// samples of the art, so small icons stay smooth and large ones sharp.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "tools/signs/sign_art.h"

namespace {

constexpr double kPixelAspect = 48.0 / 35.0;  // a screen pixel's height over its width
constexpr int kSamples = 8;

// The standard palette's colour values for entries 0..15.
constexpr std::uint8_t kStandardPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

bool write_rgba_png(const char* path, int size, const std::vector<std::uint8_t>& rgba) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  const auto side = static_cast<png_uint_32>(size);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: signicon <art folder> <sign number> <size> <icon.png>\n");
    return 2;
  }
  const int sign = std::atoi(argv[2]);
  const int size = std::atoi(argv[3]);
  if (sign < 0 || sign >= signart::kSignCount || size < 8 || size > 1024) {
    std::fprintf(stderr, "signicon: a sign is 0..69 and a size 8..1024\n");
    return 2;
  }
  signart::Diagnostics diags;
  const signart::Sources sources = signart::load_sources(argv[1], diags);
  const auto& art = sources.signs[static_cast<std::size_t>(sign)];
  if (!art) {
    for (const std::string& line : diags.lines()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "signicon: no art for sign %d in %s\n", sign, argv[1]);
    return 1;
  }
  const signart::Image& image = art->image;
  const std::vector<bool> board = signart::board_pixels(image, 0, 0, image.width_px, image.height_px);
  // The sign's shown size, fitted into the square.
  const double shown_w = image.width_px, shown_h = image.height_px * kPixelAspect;
  const double scale = size / std::max(shown_w, shown_h);
  const double left = (size - shown_w * scale) / 2, top = (size - shown_h * scale) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size) * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0};
      int lit = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = (x + (sx + 0.5) / kSamples - left) / scale;
          const double py = (y + (sy + 0.5) / kSamples - top) / scale / kPixelAspect;
          const int ix = static_cast<int>(px), iy = static_cast<int>(py);
          if (px < 0 || py < 0 || ix >= image.width_px || iy >= image.height_px) continue;
          if (board[static_cast<std::size_t>(iy * image.width_px + ix)]) continue;
          const std::uint32_t c = pc::ega_rgb(kStandardPalette[image.at(ix, iy) & 15]);
          sum[0] += (c >> 16) & 255;
          sum[1] += (c >> 8) & 255;
          sum[2] += c & 255;
          ++lit;
        }
      std::uint8_t* out = &rgba[static_cast<std::size_t>(y * size + x) * 4];
      if (lit == 0) continue;
      for (int ch = 0; ch < 3; ++ch) out[ch] = static_cast<std::uint8_t>(std::lround(sum[ch] / lit));
      out[3] = static_cast<std::uint8_t>(255 * lit / (kSamples * kSamples));
    }
  if (!write_rgba_png(argv[4], size, rgba)) {
    std::fprintf(stderr, "signicon: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
