// A picture of 0xRRGGBB words written as a PNG file: the headless host's
// snapshots and the window's screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace pc::hosts {

// `height` rows of `width` pixels, each row `stride_px` words after the last.
// False when the file cannot be written whole.
bool write_rgb_png(const std::filesystem::path& path, int width, int height, const std::uint32_t* pixels,
                   std::size_t stride_px);

}  // namespace pc::hosts
