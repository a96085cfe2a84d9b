// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// pack_data <file> <packed>: a data file as the page's program carries it, its
// image blocks as pixels (image_blocks.h). Run by the page's build, under
// node; it checks that the packed file gives back the file's very bytes.
#include <cstdio>
#include <vector>

#include "hosts/page/image_blocks.h"

namespace {

bool read_file(const char* path, std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::uint8_t buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: pack_data <file> <packed>\n", stderr);
    return 2;
  }
  std::vector<std::uint8_t> file;
  if (!read_file(argv[1], file)) {
    std::fprintf(stderr, "pack_data: %s cannot be read\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> packed = hosts::page::pack_image_blocks(file);
  if (hosts::page::unpack_image_blocks(packed) != file) {
    std::fprintf(stderr, "pack_data: %s does not come back whole from its packing\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  const bool written = out != nullptr && std::fwrite(packed.data(), 1, packed.size(), out) == packed.size();
  if (out != nullptr && std::fclose(out) != 0) return 1;
  if (!written) {
    std::fprintf(stderr, "pack_data: %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
