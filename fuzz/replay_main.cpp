// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A fuzz target's input replayed without libFuzzer: every file named, and every
// file in every folder named, is handed to the target once, in name order. A
// target that finds a fault aborts, which fails the run; so does a path that
// cannot be read, or none at all.
//   replay_<target> FILE_OR_FOLDER...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "tests/support/read_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
  tests::Bytes bytes;
  try {
    bytes = tests::read_file<tests::Bytes>(file);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "replay: %s\n", e.what());
    return false;
  }
  // An empty input is handed over as libFuzzer hands it: no bytes, a real pointer.
  static const std::uint8_t none = 0;
  LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
  std::printf("replayed %s (%zu bytes)\n", file.c_str(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path given(argv[i]);
    std::error_code error;
    if (std::filesystem::is_directory(given, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(given, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(given);
    }
    if (error) {
      std::fprintf(stderr, "replay: cannot read %s: %s\n", given.c_str(), error.message().c_str());
      return 1;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "replay: no input to replay\n");
    return 1;
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    if (!replay(file)) return 1;
  return 0;
}
