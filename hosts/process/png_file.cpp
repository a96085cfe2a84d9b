// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace hosts::process {

namespace {

// libpng reports through these instead of printing: its own "Write Error"
// line would say what our caller says, and say it in words of its own.
struct PngErrors {
  int error_number = 0;  // errno when libpng gave up
  std::string message;
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngErrors*>(png_get_error_ptr(png));
  e->error_number = errno;
  e->message = message != nullptr ? message : "";
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

std::string reason(int error_number, const std::string& fallback) {
  return error_number != 0 ? std::strerror(error_number) : fallback;
}

// Whether a folder's refusal to take a new file means another may take it:
// read-only, no permission, gone or not a folder.
bool folder_refuses(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS || error_number == ENOENT ||
         error_number == ENOTDIR;
}

// Gives `part` the name `to` unless a file has it already: 0, or errno.
int link_new_name(const std::filesystem::path& part, const std::filesystem::path& to) {
  if (::link(part.c_str(), to.c_str()) == 0) return 0;
  const int linked = errno;
  if (linked != EPERM && linked != ENOTSUP && linked != EOPNOTSUPP && linked != EMLINK && linked != ENOSYS)
    return linked;
  // No hard links on this file system: a rename that will not replace.
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // Nor that: the name is taken first, empty, then the picture put over it.
  const int held = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (held < 0) return errno;
  ::close(held);
  return ::rename(part.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// While it lives, a write of this thread's that passes the file size limit
// fails with EFBIG and does not end the program: the kernel's SIGXFSZ for it
// waits, blocked, and is taken away when the write said EFBIG. One sent from
// outside meanwhile is left pending, to end the program as it would have.
class FileLimitSignalHeld {
 public:
  FileLimitSignalHeld() {
    ::sigemptyset(&just_this_);
    ::sigaddset(&just_this_, SIGXFSZ);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &just_this_, &before);
    was_blocked_ = ::sigismember(&before, SIGXFSZ) == 1;
  }
  ~FileLimitSignalHeld() {
    if (was_blocked_) return;
    if (hit_) {
      const timespec now{0, 0};
      ::sigtimedwait(&just_this_, nullptr, &now);
    }
    ::pthread_sigmask(SIG_UNBLOCK, &just_this_, nullptr);
  }
  FileLimitSignalHeld(const FileLimitSignalHeld&) = delete;
  FileLimitSignalHeld& operator=(const FileLimitSignalHeld&) = delete;
  // The write failed with this error number.
  void failed_with(int error_number) { hit_ = hit_ || error_number == EFBIG; }

 private:
  sigset_t just_this_{};
  bool was_blocked_ = false;
  bool hit_ = false;
};

}  // namespace

bool write_rgb_png(const std::filesystem::path& path, int width, int height, const std::uint32_t* pixels,
                   std::size_t stride_px, std::string* why) {
  auto fail = [why](const std::string& what) {
    if (why != nullptr) *why = what;
    return false;
  };
  if (width <= 0 || height <= 0) return fail("nothing to write");
  FileLimitSignalHeld held;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return fail(reason(errno, "cannot be opened"));
  PngErrors errors;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    held.failed_with(errors.error_number);
    return fail(reason(errors.error_number, errors.message.empty() ? "out of memory" : errors.message));
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* line = pixels + static_cast<std::size_t>(y) * stride_px;
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      row[x * 3 + 0] = static_cast<png_byte>(line[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(line[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(line[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  errno = 0;
  const bool flushed = std::fflush(f) == 0;
  const int flush_error = errno;
  const bool closed = std::fclose(f) == 0;
  const int close_error = errno;
  held.failed_with(flush_error);
  held.failed_with(close_error);
  if (!closed || !flushed) return fail(reason(flush_error != 0 ? flush_error : close_error, "write error"));
  return true;
}

NewFile write_new_rgb_png(const std::vector<std::filesystem::path>& folders,
                          const std::function<std::string(int)>& name, int width, int height,
                          const std::uint32_t* pixels, std::size_t stride_px) {
  static std::atomic<unsigned> serial{0};
  NewFile result;
  for (const std::filesystem::path& folder : folders) {
    // A part file no other saver can have: this process's and this call's.
    const std::filesystem::path part =
        folder / ("." + name(1) + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part");
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int refused = errno;
      result = {folder / name(1), reason(refused, "cannot be written")};
      if (folder_refuses(refused)) continue;
      return result;
    }
    ::close(fd);
    std::string why;
    if (!write_rgb_png(part, width, height, pixels, stride_px, &why)) {
      ::unlink(part.c_str());
      return {folder / name(1), why};
    }
    for (int n = 1; n <= 999; ++n) {
      const std::filesystem::path to = folder / name(n);
      const int linked = link_new_name(part, to);
      if (linked == EEXIST) continue;
      ::unlink(part.c_str());  // gone already where it was renamed
      if (linked != 0) return {to, reason(linked, "cannot be named")};
      return {to, {}};
    }
    ::unlink(part.c_str());
    return {folder / name(999), "every name is taken"};
  }
  return result;
}

}  // namespace hosts::process
