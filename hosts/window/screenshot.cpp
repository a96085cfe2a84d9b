// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/window/screenshot.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include "hosts/process/png_file.h"
#include "hosts/process/printable.h"
#include "hosts/process/user_folders.h"

namespace hosts::window {

std::string save_screenshot(const picture::Source& source, const picture::ScaleTaps& taps, picture::Size size,
                            const std::string& program) {
  const int w = size.width_px, h = size.height_px;
  if (w <= 0 || h <= 0 || source.pixels().empty()) return "nothing to save yet";
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  picture::scale_region(source.pixels().data(), source.size().width_px, taps, 0, w, 0, h, picture.data(), w);
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const hosts::process::NewFile file = hosts::process::write_new_rgb_png(
      hosts::process::screenshot_folders(), [&](int n) { return hosts::process::screenshot_name(program, local, n); },
      w, h, picture.data(), static_cast<std::size_t>(w));
  // The path in any bytes a folder's name has, told so that a title takes it.
  const std::string where = hosts::process::escaped(file.path.native());
  if (!file.error.empty()) return "could not save " + where + ": " + file.error;
  return "saved " + where;
}

}  // namespace hosts::window
