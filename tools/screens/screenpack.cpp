// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// screenpack SOURCE OUTPUT: packs a screen source (data/screens/*.txt) into its
// 4,000-byte image. The same source always gives the same bytes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/screens/screen_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screenpack SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "screenpack: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  screens::Image image{};
  try {
    image = screens::pack(text.str());
  } catch (const screens::SourceError& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  // Written beside, then renamed: a failed run never leaves half a file.
  const std::string partial = std::string(argv[2]) + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
      std::cerr << "screenpack: cannot write " << partial << "\n";
      return 1;
    }
  }
  if (std::rename(partial.c_str(), argv[2]) != 0) {
    std::cerr << "screenpack: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
