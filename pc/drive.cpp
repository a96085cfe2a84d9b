// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/drive.h"

#include <algorithm>
#include <cstring>

namespace pc {

// Serves reads out of the mounted files' own bytes: each open adds a slot with its own position,
// so one file opened twice is read independently.
Drive::Opened MemoryDrive::open(std::string_view name) {
  const auto found = files_.find(name);
  if (found == files_.end()) return {};
  handles_.push_back(Handle{&found->second, 0});
  return {static_cast<int>(handles_.size() - 1), {}};
}

// The pointer holds only until the next open, whose push_back may move the slots.
MemoryDrive::Handle* MemoryDrive::handle(int h) {
  if (h < 0 || static_cast<std::size_t>(h) >= handles_.size()) return nullptr;
  Handle& open = handles_[static_cast<std::size_t>(h)];
  return open.bytes == nullptr ? nullptr : &open;
}

std::size_t MemoryDrive::read(int h, void* into, std::size_t count) {
  Handle* open = handle(h);
  if (open == nullptr || open->at >= open->bytes->size()) return 0;
  // With 10 bytes, position 8 and count 5, this gives 2; the check above keeps the subtraction
  // from wrapping.
  const std::size_t n = std::min(count, open->bytes->size() - open->at);
  std::memcpy(into, open->bytes->data() + open->at, n);
  open->at += n;
  return n;
}

void MemoryDrive::close(int h) {
  // Erasing the slot would renumber later handles; a second close finds null and does nothing.
  if (Handle* open = handle(h)) *open = Handle{};
}

}  // namespace pc
