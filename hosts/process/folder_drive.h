// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A folder of the real file system mounted as the PC's drive: the program's
// files are the folder's regular files, named bare.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <utility>

#include "pc/drive.h"

namespace hosts::process {

class FolderDrive final : public pc::Drive {
 public:
  explicit FolderDrive(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Opens only a bare name (no folder part, not "." or "..") and only a regular
  // file: a FIFO or a device would block or never end, and DOS opened only
  // files. A missing file, or what is no file, is no such file; any other
  // cause is told (Opened::trouble).
  Opened open(std::string_view name) override;
  // Reads until `count` bytes or the end, across interruptions by a signal and
  // short reads.
  std::size_t read(int handle, void* into, std::size_t count) override;
  void close(int handle) override;

 private:
  std::filesystem::path folder_;
};

}  // namespace hosts::process
