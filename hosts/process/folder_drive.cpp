// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/folder_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace hosts::process {

pc::Drive::Opened FolderDrive::open(std::string_view name) {
  // The programs' names are their own fixed ones, looked up in this folder
  // alone: nothing with a folder part is opened.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return {};
  const std::filesystem::path path = folder_ / name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return {-1, std::strerror(errno)};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {};
  }
  // Non-blocking only for the open, which a FIFO would otherwise hang in.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return {fd, {}};
}

std::size_t FolderDrive::read(int handle, void* into, std::size_t count) {
  std::size_t done = 0;
  auto* dst = static_cast<std::uint8_t*>(into);
  while (done < count) {
    const ssize_t n = ::read(handle, dst + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void FolderDrive::close(int handle) { ::close(handle); }

}  // namespace hosts::process
