/*
 * Streams the picture through libpng one converted row at a time, so no second full-size copy is
 * built.
 */
#include "hosts/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace pc::hosts {

bool write_rgb_png(const std::filesystem::path& path, int width, int height, const std::uint32_t* pixels,
                   std::size_t stride_px) {
  if (width <= 0 || height <= 0) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // With no custom error handlers set, a libpng error in a later call jumps back here and takes
  // this failure branch; a null png is tested first, so its jump buffer is never touched.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* line = pixels + static_cast<std::size_t>(y) * stride_px;
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      // The cast keeps the low eight bits: 0x123456 gives 0x12, 0x34, 0x56.
      row[x * 3 + 0] = static_cast<png_byte>(line[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(line[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(line[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show only here.
  return std::fclose(f) == 0;
}

}  // namespace pc::hosts
