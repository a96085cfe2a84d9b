// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// signunpack: turns a sign data file back into art sources.
//   signunpack <VELOQUIZ.GEN> <folder>
// Framed signs come out whole, their picture laid over the frame of their group.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/signs/sign_art.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: signunpack <VELOQUIZ.GEN> <folder>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "signunpack: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  signart::Diagnostics diags;
  if (const auto images = signart::unpack(bytes, argv[1], diags)) signart::write_sources(*images, argv[2], diags);
  for (const auto& line : diags.lines()) std::fprintf(stderr, "%s\n", line.c_str());
  return diags.ok() ? 0 : 1;
}
