// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A file read whole is every byte of it, whatever they are and however many;
// one that cannot be read says which and why, and one not there may read as
// nothing where a test waits for it to come.
#include "tests/support/read_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/scratch_folder.h"

namespace tests {
namespace {

void write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ReadFile, EveryByteOfTheFile) {
  std::string every_value;
  for (int i = 0; i < 256; ++i) every_value += static_cast<char>(i);
  std::string beyond_a_chunk;
  for (int i = 0; i < 200'003; ++i) beyond_a_chunk += static_cast<char>('a' + i % 23);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"every value, NUL and CR LF among them", every_value + std::string("\r\n\0\r", 4)},
      {"more than one chunk", beyond_a_chunk},
  };
  ScratchFolder folder("read-file-test");
  for (const Case& c : cases) {
    write(folder / "file", c.bytes);
    EXPECT_EQ(read_file(folder / "file"), c.bytes) << c.what;
    EXPECT_EQ(read_file<Bytes>(folder / "file"), Bytes(c.bytes.begin(), c.bytes.end())) << c.what;
  }
}

// A file whose size the system does not know beforehand.
TEST(ReadFile, AFileThatSaysItHoldsNothing) {
  const std::string status = read_file("/proc/self/status");
  EXPECT_EQ(status.rfind("Name:", 0), 0u) << status;
  EXPECT_NE(status.find("\nPid:"), std::string::npos) << status;
}

TEST(ReadFile, WhatCannotBeReadSaysWhichAndWhy) {
  ScratchFolder folder("read-file-test");
  struct Case {
    const char* what;
    std::filesystem::path file;
    IfAbsent absent;
    const char* reason;
  };
  const Case cases[] = {
      {"not there", folder / "none", IfAbsent::Fails, "No such file or directory"},
      {"a folder", folder.path(), IfAbsent::Fails, "Is a directory"},
      {"a folder, where absence is nothing", folder.path(), IfAbsent::Empty, "Is a directory"},
      {"in a folder not there", folder / "none" / "file", IfAbsent::Fails, "No such file or directory"},
  };
  for (const Case& c : cases) {
    try {
      read_file(c.file, c.absent);
      ADD_FAILURE() << c.what << ": read";
    } catch (const std::runtime_error& e) {
      const std::string said = e.what();
      EXPECT_NE(said.find(c.file.string()), std::string::npos) << c.what << ": " << said;
      EXPECT_NE(said.find(c.reason), std::string::npos) << c.what << ": " << said;
    }
  }
  EXPECT_EQ(read_file(folder / "none", IfAbsent::Empty), "");
  EXPECT_EQ(read_file<Bytes>(folder / "none" / "file", IfAbsent::Empty), Bytes{});
}

}  // namespace
}  // namespace tests
