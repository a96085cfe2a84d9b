#include "hosts/window/screenshot.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "hosts/png_file.h"
#include "hosts/user_folders.h"

namespace pc::sdl {

std::string save_screenshot(const picture::Source& source, const picture::ScaleTaps& taps, picture::Size size,
                            const std::string& program) {
  const int w = size.width_px, h = size.height_px;
  if (w <= 0 || h <= 0 || source.pixels().empty()) return "nothing to save yet";
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  picture::scale_region(source.pixels().data(), source.size().width_px, taps, 0, w, 0, h, picture.data(), w);
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const auto path = pc::hosts::screenshot_path(pc::hosts::pictures_folder(), program, local);
  // Under another name until it is whole: a viewer never opens half a picture.
  auto part = path;
  part += ".part";
  std::error_code ec;
  const bool saved = pc::hosts::write_rgb_png(part, w, h, picture.data(), static_cast<std::size_t>(w)) &&
                     (std::filesystem::rename(part, path, ec), !ec);
  if (!saved) std::filesystem::remove(part, ec);
  return (saved ? "saved " : "could not save ") + path.string();
}

}  // namespace pc::sdl
