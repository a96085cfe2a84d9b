// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The headless host: runs a program in-process on virtual time from a script of
// input events; snapshots of the screen on request. For tests and benchmarks.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace hosts::headless {

// The script ran out while the program waited for input.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Event {
  enum class Kind : std::uint8_t { KeyDown, KeyUp, MouseMove, MouseButtons, Call };
  Kind kind = Kind::KeyDown;
  // Delivered when virtual time reaches `at_tick` ticks after the run began, or,
  // with at_tick < 0, at the next wait in which the program wants input.
  std::int64_t at_tick = -1;
  std::uint8_t scan_code = 0;
  std::uint16_t key_word = 0;
  int x = 0, y = 0, buttons = 0;
  std::function<void(pc::Machine&)> call;  // Kind::Call: runs against the machine (snapshots...)
};

class HeadlessHost : public pc::Host {
 public:
  HeadlessHost();

  // Virtual clock start: local time of day in seconds (fractions allowed) and a
  // calendar day; utc offset 0.
  void set_start_time(double seconds_after_midnight, std::int64_t epoch_day = 20'000);
  void set_graphics(bool available) { graphics_ = available; }

  // Script building. Keys: the key word the BIOS gives (scan code high byte).
  // Without a tick the event is delivered at the next wait for input.
  HeadlessHost& key(std::uint16_t key_word);  // press + release
  HeadlessHost& key_at(std::int64_t tick, std::uint16_t key_word);  // press + release
  HeadlessHost& key_down(std::uint16_t key_word, std::int64_t tick = -1);
  HeadlessHost& key_up(std::uint8_t scan_code, std::int64_t tick = -1);
  HeadlessHost& mouse_to(int x, int y, std::int64_t tick = -1);
  HeadlessHost& mouse_buttons(int buttons, std::int64_t tick = -1);
  HeadlessHost& click(int buttons = 1);  // press then release, at two input waits
  // A press that lands at (x, y) with no move before it, as a finger or a pen
  // gives one: the move and the press in one wait, the release at the next.
  HeadlessHost& tap(int x, int y, int buttons = 1);
  HeadlessHost& call(std::function<void(pc::Machine&)> fn, std::int64_t tick = -1);
  HeadlessHost& push(Event e);

  // Ticks of virtual time since the run began.
  std::int64_t elapsed_ticks() const;
  std::uint32_t tick_now() const;
  std::size_t events_left() const { return events_.size(); }
  std::uint64_t presents() const { return presents_; }
  const std::vector<std::string>& error_lines() const { return errors_; }
  // A cap on virtual time spent waiting with nothing scripted (a runaway loop).
  void set_idle_limit_ticks(std::int64_t ticks) { idle_limit_ticks_ = ticks; }

  // Host interface.
  pc::HostTime now() override;
  void wait(pc::Machine& m, std::int64_t deadline_epoch_ns, bool input_wanted) override;
  void present(const pc::Machine& m) override;
  bool graphics_available() const override { return graphics_; }
  void error_line(std::string_view text) override;

 private:
  void deliver(pc::Machine& m, Event& e);
  std::int64_t tick_to_ns(std::int64_t tick) const;

  std::int64_t start_ns_ = 0;  // a tick boundary
  std::int64_t start_day_ns_ = 0;  // the local midnight before start_ns_
  std::uint32_t start_tick_ = 0;
  std::int64_t now_ns_ = 0;
  std::int64_t idle_limit_ticks_ = 20'000;
  std::int64_t idle_since_ns_ = 0;
  // The last wait wanted input and found nothing scripted. A program that has just
  // read a key and gone on to a clock loop still looks as if it wanted input at its
  // first wait, so the script counts as run out only at the second such wait in a row.
  bool input_unanswered_ = false;
  bool graphics_ = true;
  std::deque<Event> events_;
  std::uint64_t presents_ = 0;
  std::vector<std::string> errors_;
};

// The drives a test mounts on the machine: a folder, as a real process has its
// files, or files held in memory (name -> bytes), as the page has them; the
// machine keeps either for as long as it is mounted.
void mount_folder(pc::Machine& m, const std::filesystem::path& folder);
void mount_files(pc::Machine& m, pc::MemoryDrive::Files files);

// Runs `body` as a program on the machine with this host (for tests of single
// services): returns its result, or the status it exited with.
int run_body(pc::Machine& m, HeadlessHost& host, const std::function<int()>& body);

// Snapshots.
// The screen as the display shows it, 0xRRGGBB per pixel: graphics 640 × 350
// through the palette, text 720 × 400 drawn with the text font.
struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};
Rgb snapshot_rgb(const pc::Machine& m, bool blink_on = true);
// The picture stretched to 4:3 for viewing ("sharp": nearest-neighbour to an
// integer multiple, then linear down to width × height).
Rgb to_four_by_three(const Rgb& src, int width = 960, int height = 720);
bool write_png(const std::filesystem::path& path, const Rgb& image);
// Text of row `row` (1-based) of the text screen, characters only.
std::string text_row(const pc::Machine& m, int row);
std::uint8_t text_attr_at(const pc::Machine& m, int col, int row);
// FNV-1a of the raw framebuffer and palette, or of the text screen.
std::uint64_t screen_hash(const pc::Machine& m);

}  // namespace hosts::headless
