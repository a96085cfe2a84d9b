// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the real-binary tests need from processes and a real X server: child
// processes with their output read line by line, a private Xvfb with or without
// a window manager, xdotool, and screenshots.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// A child process; standard output (and optionally error) read through pipes.
class Child {
 public:
  Child() = default;
  // argv[0] is looked up in PATH. `env` entries NAME=value replace or add to ours;
  // a bare NAME removes it. Without `capture` its output goes to /dev/null. It
  // starts in `cwd`, or in ours when that is empty; its standard input is /dev/null.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool capture = true,
        const std::string& cwd = "");
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The next line of standard output, or nothing when none came before the deadline
  // or the output ended.
  std::optional<std::string> read_line(Clock::time_point deadline);
  std::string read_all_stderr();
  // Exit status once it has ended (128 + signal when killed), or nothing.
  std::optional<int> wait_exit(Clock::time_point deadline);
  void kill_now();

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  // The bits of 0xRRGGBB the display keeps, where a pixel's own bits go (the
  // rest are 0): all of them at depth 24; at depth 16 the top five of red and
  // blue and six of green.
  std::uint32_t kept = 0xFFFFFF;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  // A colour as this display shows it: a program's 0xRRGGBB with each channel
  // cut to the display's bits.
  std::uint32_t quantised(std::uint32_t rgb) const { return rgb & kept; }
};

// The value of `key` in the [Desktop Entry] group of a desktop entry file, or
// nothing when the file or the key is not there.
std::optional<std::string> desktop_entry_value(const std::string& file, const std::string& key);

// Xvfb on a display number of its own choosing, with a window manager.
class XSession {
 public:
  // Xvfb of `screen` (WIDTHxHEIGHTxDEPTH) with this window manager: openbox, with
  // its own default settings, unless another is named; none when it is empty.
  explicit XSession(const std::vector<std::string>& window_manager = {"openbox"},
                    const std::string& screen = "1280x1024x24");
  ~XSession();
  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }
  // The environment entries a client of this server needs.
  std::vector<std::string> client_env() const;

  // Runs a command to its end with DISPLAY set; its standard output, or nothing
  // when it failed.
  std::optional<std::string> run(const std::vector<std::string>& argv) const;
  // Waits (as xdotool --sync does) for a visible window of that title; the id
  // of the first, or nothing when none came.
  std::optional<std::string> visible_window(const std::string& title) const;
  std::optional<Geometry> window_geometry(const std::string& window_id) const;
  // The strings of the window's WM_CLASS as xprop reads them (its instance and
  // its class), or nothing when it has none.
  std::optional<std::vector<std::string>> window_class(const std::string& window_id) const;
  // Waits until the window (by id) shows more than one colour, the program's first
  // screen drawn in it; false when it did not within `limit`.
  bool wait_for_picture(const std::string& window_id, std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // The root window's picture, or one window's (by id), as the server holds
  // its pixels, at whatever depth and channel layout the display has.
  std::optional<Shot> screenshot(const std::string& window_id = "") const;
  // For a failure's message, when a program shows no window: whether the window
  // manager still runs, the server's top-level windows, and where the program
  // waits (its kernel wait and, where gdb is installed, its stack).
  std::string diagnose(pid_t program) const;

 private:
  Child xvfb_;
  Child wm_;
  std::string display_;
  std::string error_;
  std::string config_dir_;
};

// An 8-bit RGB or RGBA PNG file as a Shot (alpha dropped); nothing when it
// cannot be read.
std::optional<Shot> read_png(const std::string& path);

}  // namespace e2e
