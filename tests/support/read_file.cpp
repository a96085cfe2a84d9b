// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/support/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tests {

template <typename Contents>
Contents read_file(const std::filesystem::path& file, IfAbsent absent) {
  Contents contents;
  const auto failed = [&](const char* doing) {
    return std::runtime_error("cannot " + std::string(doing) + " " + file.string() + ": " + std::strerror(errno));
  };
  int fd = -1;
  do fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT && absent == IfAbsent::Empty) return contents;
    throw failed("open");
  }
  // A size the system knows is room made at once; a file of /proc says 0 and
  // is read all the same.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) contents.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::runtime_error error = failed("read");
      ::close(fd);
      throw error;
    }
    if (n == 0) break;
    contents.insert(contents.end(), chunk, chunk + n);
  }
  ::close(fd);
  return contents;
}

template std::string read_file<std::string>(const std::filesystem::path&, IfAbsent);
template Bytes read_file<Bytes>(const std::filesystem::path&, IfAbsent);

}  // namespace tests
