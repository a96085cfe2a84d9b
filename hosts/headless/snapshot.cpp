// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hosts/headless/headless.h"
#include "hosts/process/png_file.h"
#include "pc/render.h"

namespace hosts::headless {

Rgb snapshot_rgb(const pc::Machine& m, bool blink_on) {
  Rgb out;
  if (m.mode == pc::VideoMode::Ega640x350) {
    out.width = pc::kScreenWidthPx;
    out.height = pc::kScreenHeightPx;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    pc::render_graphics(m, out.pixels.data());
  } else {
    out.width = pc::kTextWidthPx;
    out.height = pc::kTextHeightPx;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    pc::render_text(m, out.pixels.data(), blink_on, true);
  }
  return out;
}

Rgb to_four_by_three(const Rgb& src, int width, int height) {
  // Nearest-neighbour up to the smallest integer multiple that covers the target,
  // then linear down to it: sharp edges without uneven pixel rows.
  const int k = std::max({1, (width + src.width - 1) / src.width, (height + src.height - 1) / src.height});
  const int bw = src.width * k;
  const int bh = src.height * k;
  Rgb out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  auto big = [&](int x, int y) -> std::uint32_t {
    x = std::clamp(x, 0, bw - 1);
    y = std::clamp(y, 0, bh - 1);
    return src.pixels[static_cast<std::size_t>(y / k) * static_cast<std::size_t>(src.width) +
                      static_cast<std::size_t>(x / k)];
  };
  for (int y = 0; y < height; ++y) {
    const double fy = (y + 0.5) * bh / height - 0.5;
    const int y0 = static_cast<int>(std::floor(fy));
    const double wy = fy - y0;
    for (int x = 0; x < width; ++x) {
      const double fx = (x + 0.5) * bw / width - 0.5;
      const int x0 = static_cast<int>(std::floor(fx));
      const double wx = fx - x0;
      const std::uint32_t c00 = big(x0, y0), c10 = big(x0 + 1, y0), c01 = big(x0, y0 + 1), c11 = big(x0 + 1, y0 + 1);
      std::uint32_t px = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const double a = ((c00 >> shift) & 255) * (1 - wx) + ((c10 >> shift) & 255) * wx;
        const double b = ((c01 >> shift) & 255) * (1 - wx) + ((c11 >> shift) & 255) * wx;
        const auto v = static_cast<std::uint32_t>(std::lround(a * (1 - wy) + b * wy));
        px |= std::min(v, 255u) << shift;
      }
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = px;
    }
  }
  return out;
}

bool write_png(const std::filesystem::path& path, const Rgb& image) {
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return false;
  return hosts::process::write_rgb_png(path, image.width, image.height, image.pixels.data(),
                                       static_cast<std::size_t>(image.width));
}

std::string text_row(const pc::Machine& m, int row) {
  std::string s;
  if (row < 1 || row > pc::kTextRows) return s;
  s.reserve(pc::kTextCols);
  for (int c = 0; c < pc::kTextCols; ++c)
    s += static_cast<char>(
        m.text.cells[(static_cast<std::size_t>(row - 1) * pc::kTextCols + static_cast<std::size_t>(c)) * 2]);
  return s;
}

std::uint8_t text_attr_at(const pc::Machine& m, int col, int row) {
  if (col < 1 || col > pc::kTextCols || row < 1 || row > pc::kTextRows) return 0;
  return m.text.cells[(static_cast<std::size_t>(row - 1) * pc::kTextCols + static_cast<std::size_t>(col - 1)) * 2 + 1];
}

std::uint64_t screen_hash(const pc::Machine& m) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ULL;
    }
  };
  const auto mode = static_cast<std::uint8_t>(m.mode);
  mix(&mode, 1);
  if (m.mode == pc::VideoMode::Ega640x350) {
    mix(m.gfx.pixels.data(), m.gfx.pixels.size());
    mix(m.gfx.palette.colors.data(), m.gfx.palette.colors.size());
  } else {
    mix(m.text.cells.data(), m.text.cells.size());
  }
  return h;
}

}  // namespace hosts::headless
