// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// screenview IMAGE PNG [SOURCE]: shows a 4,000-byte screen image as the display
// would, stretched to 4:3, in a PNG; with SOURCE, also writes it back as an editable
// source.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "hosts/headless/headless.h"
#include "tools/screens/screen_source.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: screenview IMAGE PNG [SOURCE]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) {
    std::cerr << "screenview: cannot read " << argv[1] << "\n";
    return 1;
  }
  if (bytes.size() != screens::kImageBytes)
    std::cerr << "screenview: " << argv[1] << " holds " << bytes.size() << " bytes, not 4000; the rest shows blank\n";

  screens::Image image{};
  for (std::size_t i = 0; i < image.size() && i < bytes.size(); ++i) image[i] = static_cast<std::uint8_t>(bytes[i]);

  pc::Machine machine;
  std::copy(image.begin(), image.end(), machine.text.cells.begin());
  machine.text.cursor_start = 0x20;  // no cursor in the picture
  if (!hosts::headless::write_png(argv[2], hosts::headless::to_four_by_three(hosts::headless::snapshot_rgb(machine)))) {
    std::cerr << "screenview: cannot write " << argv[2] << "\n";
    return 1;
  }
  if (argc == 4) {
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << screens::unpack(image);
    if (!out) {
      std::cerr << "screenview: cannot write " << argv[3] << "\n";
      return 1;
    }
  }
  return 0;
}
