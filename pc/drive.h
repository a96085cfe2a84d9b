// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The PC's drive: DOS's file services (pc/dos.h) reach the programs' files only
// through the drive the host mounts on the machine, as an emulator mounts a
// folder as the PC's drive. The programs never see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

class Drive {
 public:
  virtual ~Drive() = default;

  // A file opened, or why not.
  struct Opened {
    int handle = -1;  // 0 or more: open, until closed
    // Not open for a cause the user should hear, in the system's words; empty
    // when there is no such file (or what has the name is no file).
    std::string trouble;
  };
  // `name` as the program gave it: not empty, possibly not a bare name.
  virtual Opened open(std::string_view name) = 0;
  // Up to `count` bytes from where the last read ended; fewer only at the end of
  // the file (or when it cannot be read further). Called on the hot path: it
  // allocates nothing.
  virtual std::size_t read(int handle, void* into, std::size_t count) = 0;
  virtual void close(int handle) = 0;
};

// A RAM disk: the files are held in memory, as whoever mounts it gives them (the
// page's built-in files, a test's, a fuzz target's input). A name is looked up
// as it is.
class MemoryDrive final : public Drive {
 public:
  using Files = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;
  explicit MemoryDrive(Files files) : files_(std::move(files)) {}

  Opened open(std::string_view name) override;
  std::size_t read(int handle, void* into, std::size_t count) override;
  void close(int handle) override;

 private:
  // A handle is its place here; a closed one keeps its place, emptied.
  struct Handle {
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t at = 0;
  };
  Handle* handle(int h);

  Files files_;
  std::vector<Handle> handles_;
};

}  // namespace pc
