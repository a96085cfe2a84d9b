// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// signpack: packs the sign art sources into the sign data file.
//   signpack [--allow-missing] <sources folder> <VELOQUIZ.GEN>
// Every problem is reported as file:line:column; nothing is written unless the
// sources pass every rule. --allow-missing fills absent signs with a placeholder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/signs/sign_art.h"

int main(int argc, char** argv) {
  bool allow_missing = false;
  std::filesystem::path dir, out;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--allow-missing") {
      allow_missing = true;
    } else if (positional == 0) {
      dir = arg;
      ++positional;
    } else if (positional == 1) {
      out = arg;
      ++positional;
    } else {
      positional = 3;
    }
  }
  if (positional != 2) {
    std::fprintf(stderr, "usage: signpack [--allow-missing] <sources folder> <VELOQUIZ.GEN>\n");
    return 2;
  }

  signart::Diagnostics diags;
  const signart::Sources sources = signart::load_sources(dir, diags);
  signart::check_sources(sources, allow_missing, diags);
  if (!diags.ok()) {
    for (const auto& line : diags.lines()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "signpack: %zu problem%s in the sign art; %s not written\n", diags.lines().size(),
                 diags.lines().size() == 1 ? "" : "s", out.string().c_str());
    return 1;
  }
  int missing = 0;
  for (const auto& s : sources.signs) missing += s ? 0 : 1;

  const auto bytes = signart::pack(sources);
  // Written beside the target and renamed over it, so a failed run never leaves
  // half a file behind.
  std::filesystem::path tmp = out;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
      std::fprintf(stderr, "signpack: cannot write %s\n", tmp.string().c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "signpack: cannot rename %s: %s\n", tmp.string().c_str(), ec.message().c_str());
    return 1;
  }
  if (missing > 0) {
    std::printf("signpack: %s written, %zu bytes; %d sign%s missing, drawn as a question mark\n", out.string().c_str(),
                bytes.size(), missing, missing == 1 ? "" : "s");
  }
  return 0;
}
