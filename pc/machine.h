// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The emulated PC: one Machine holds every device the programs talk to, and a
// Host shows it and feeds it input and time. The programs never see the Host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/drive.h"
#include "pc/host.h"
#include "pc/types.h"

namespace pc {

constexpr int kKeyBufferSlots = 16;  // the BIOS ring: 16 slots, 15 keys

// A text the kernel drew: its top-left corner once justified, its colour and
// its characters (8 pixels each; a screen row holds 80 of them). Held in place,
// so that drawing text never allocates.
struct DrawnText {
  static constexpr std::size_t kMaxChars = kScreenWidthPx / 8;
  int x = 0, y = 0;
  std::uint8_t color = 15;
  std::uint8_t length = 0;
  std::uint32_t written = 0;  // the machine's screen write that drew it
  std::array<char, kMaxChars> chars{};
  std::string_view text() const { return {chars.data(), length}; }
};

struct GraphicsState {
  std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx> pixels{};  // entries 0..15
  // Every text drawn since the screen was last cleared, one for each place: a
  // text drawn at a place replaces the one drawn there before. Whether each
  // still shows is read from the pixels (pc/screen_text.h).
  std::vector<DrawnText> texts;
  Palette palette{};
  bool active = false;  // initgraph has run and closegraph has not
  VideoMode mode_before = VideoMode::Text80x25;
  std::uint8_t color = 15;
  std::uint8_t fill_pattern = 1;
  std::uint8_t fill_color = 15;
  std::uint8_t justify_h = 0;  // 0 left, 1 centre, 2 right
  std::uint8_t justify_v = 2;  // 0 bottom, 1 centre, 2 top
};

struct TextState {
  std::array<std::uint8_t, kTextScreenBytes> cells{};  // character, attribute; row-major
  // For each cell, the machine's screen write that last put a character or a
  // blank there; a scroll carries it along with the cell.
  std::array<std::uint32_t, kTextScreenBytes / 2> written{};
  int cursor_col = 0;  // 0-based, screen
  int cursor_row = 0;
  int win_left = 1, win_top = 1, win_right = kTextCols, win_bottom = kTextRows;  // 1-based
  std::uint8_t attribute = 0x07;
  std::uint8_t cursor_start = 6, cursor_end = 7;  // start line with bit 5 set: hidden
  bool cursor_hidden() const { return (cursor_start & 0x20) != 0; }
};

struct KeyboardState {
  std::array<std::uint16_t, kKeyBufferSlots> ring{};
  int head = 0;  // next key to read
  int tail = 0;  // next free slot
  std::uint8_t port60 = 0x80;  // last code from the keyboard; bit 7 set: a release
  int count() const { return (tail - head + kKeyBufferSlots) % kKeyBufferSlots; }
};

struct MouseDevice {
  bool present = true;
  int buttons_installed = 2;
  int x = 320, y = 175;
  int min_x = 0, max_x = kScreenWidthPx - 1, min_y = 0, max_y = kScreenHeightPx - 1;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int motion_x = 0, motion_y = 0;  // counted since the last motion query
  std::array<int, 3> press_count{}, release_count{};
  std::array<int, 3> press_x{}, press_y{}, release_x{}, release_y{};
  int speed_x = 50, speed_y = 50, double_speed = 50;
  int page = 0;
  // What the host delivered that the driver has not given out yet, in order. A
  // real mouse cannot jump: it is pushed to a place, and the program's polls
  // see it there before a button goes down. A finger, a pen or a press with no
  // move before it lands at once, move and press delivered together; such a
  // change of the buttons ("jumped") is held until an answer has told the place
  // it happened at, and what follows it until an answer has told the change.
  struct Report {
    int x = 0, y = 0, buttons = 0;
    bool jumped = false;
  };
  static constexpr int kReportsHeld = 16;
  std::array<Report, kReportsHeld> held{};
  int held_count = 0;
  bool place_untold = false;  // x, y moved since an answer last told them (or the motion)
  bool buttons_untold = false;  // a jumped change given out that no answer has told yet
};

// The generator of the C standard's example, 16-bit seed.
struct RandomState {
  std::uint32_t next = 1;
};

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void attach(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  // Devices, readable by hosts and tests.
  VideoMode mode = VideoMode::Text80x25;
  GraphicsState gfx{};
  TextState text{};
  KeyboardState keyboard{};
  MouseDevice mouse{};
  RandomState random{};

  // The drive DOS's file services reach the program's files through (pc/drive.h),
  // mounted by the host before the run; with none, no file is found. The first
  // form leaves the drive its owner's, who keeps it for as long as it is
  // mounted; the second hands it over.
  void mount(Drive& drive) {
    owned_drive_.reset();
    drive_ = &drive;
  }
  void mount(std::unique_ptr<Drive> drive) {
    drive_ = drive.get();
    owned_drive_ = std::move(drive);
  }
  Drive* drive() const { return drive_; }
  // Host switches for failures that cannot be made for real.
  bool fail_far_memory = false;

  // Writes of text to the screen, counted: each write of characters or blanks
  // to text video memory, and each text the graphics kernel draws, is one and
  // marks what it wrote with its count (TextState::written, DrawnText::written).
  // A reader that keeps the count it last saw knows what was written since,
  // though it may read the same as what was there before.
  std::uint32_t screen_writes = 0;
  std::uint32_t next_screen_write() { return ++screen_writes; }

  // Changes to what is on the screen; a host presents when it differs from the
  // version it last showed.
  std::uint64_t picture_version = 1;
  void picture_changed() {
    ++picture_version;
    all_graphics_rows_version = picture_version;
  }
  // Which rows of the graphics screen were written since a given version: a
  // change given with its rows marks those rows, any other marks every row. A
  // row so marked may hold what it held before; one not marked is unchanged.
  // A change may also give its columns (else the whole width), so that a host
  // looking for what changed need not read all of a row, nor every row.
  void graphics_rows_changed(int top, int bottom);  // rows top..bottom, clipped
  void graphics_rows_changed(int top, int bottom, int left, int right);  // columns left..right too
  bool graphics_row_written_since(int y, std::uint64_t version) const {
    return all_graphics_rows_version > version || graphics_row_versions[static_cast<std::size_t>(y)] > version;
  }
  // [first, last): rows, or columns of row y, that hold every one written since
  // `version` (more, or all of them, when the machine no longer knows which).
  struct Written {
    int first = 0, last = 0;
    friend bool operator==(const Written&, const Written&) = default;
  };
  Written graphics_rows_written_since(std::uint64_t version) const;
  Written graphics_columns_written_since(int y, std::uint64_t version) const;
  std::uint64_t all_graphics_rows_version = 1;
  std::array<std::uint64_t, kScreenHeightPx> graphics_row_versions{};

  // Input from the host.
  // A key went down (scan code 1..127) or up. A press with a nonzero key word puts
  // that word in the BIOS buffer (dropped when the buffer is full); port 60h sees
  // every press and release.
  void key_event(std::uint8_t scan_code, bool pressed, std::uint16_t key_word);
  // Mouse moved to (x, y) in screen pixels (kept inside the driver's limits);
  // motion counters grow by the change once the driver gives it out. False when
  // that is where the host last put it: nothing was delivered.
  bool mouse_move_to(int x, int y);
  // The buttons now held (bit 0 left, bit 1 right, bit 2 middle). The press and
  // release counts take it at once, at the place last delivered.
  void mouse_buttons(int buttons);
  // Gives out what the host delivered as far as the driver's answers so far
  // allow (see MouseDevice::held). The driver calls it around each answer.
  void mouse_catch_up();
  // Gives out everything held: for an answer that tells where each press and
  // release happened.
  void mouse_give_out_all();

  // Called by every polling service: presents a changed picture, and when nothing
  // has changed for the program for a while, blocks in the host until the next
  // input or tick boundary.
  enum class Poll : std::uint8_t { Clock, Input };
  void poll(Poll kind);
  // A blocking service (BIOS read key) with nothing to give: wait for input.
  void wait_for_input();
  // A service handed the program something new (a key taken from the buffer):
  // the program is busy, not waiting.
  void note_progress() { idle_polls_ = 0; }

  HostTime now() const;

  // Whether the program has read the clock since it last saw something new (an
  // input or a tick). When it has not, it is waiting for input alone, and the
  // deadline a host is given is only the clock's next tick, which nothing the
  // program does depends on: a host may then wait past it, for input.
  bool clock_watched() const { return clock_watched_; }

  // Far memory blocks handed out by the DOS services.
  struct FarBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
  };
  std::vector<FarBlock> far_blocks;
  std::size_t far_bytes_in_use() const;

  std::uint64_t input_epoch = 0;  // bumped by every input event

 private:
  void hold(const MouseDevice::Report& r);
  // Gives out the first report held, its place and its buttons.
  void give_out_first_held();
  std::uint64_t polls_ = 0;  // calls of poll(): a host's wait happens inside one
  std::uint64_t moved_in_poll_ = ~std::uint64_t{0};  // the poll in which the host last moved the mouse

  Host* host_ = nullptr;
  Drive* drive_ = nullptr;
  std::unique_ptr<Drive> owned_drive_;
  std::uint64_t presented_version_ = 0;
  // What was written since `since`, gathered from the first write after the
  // picture was last handed to the host: a host looks at least that late, and
  // one that looked earlier is told the whole of it.
  struct Gathered {
    Written span{0, 0};
    std::uint64_t since = 0;
  };
  // `last` the version of the last write to it, before this one.
  static void gather(Gathered& g, std::uint64_t last, std::uint64_t presented, int first, int end);
  static Written known(const Gathered& g, std::uint64_t version, int whole);
  Gathered written_rows_{};
  std::uint64_t last_rows_write_ = 0;
  std::array<Gathered, kScreenHeightPx> written_columns_{};
  std::uint64_t seen_input_epoch_ = 0;
  std::uint32_t seen_tick_ = 0xFFFFFFFF;
  TickReader ticks_;
  int idle_polls_ = 0;
  // Polls of the clock alone since the program last asked for input: a wait
  // after a run of these is the program counting ticks, not waiting for the user.
  int clock_polls_since_input_ = 0;
  bool clock_watched_ = false;
};

// The machine the running program talks to. Set by run_program for the length of
// a run.
Machine& machine();

// Runs a program entry on a machine and host: binds the machine, catches the
// program's exit and returns its status.
int run_program(Machine& m, Host& h, int (*entry)());

// The 6-bit adapter colour (r g b R G B) as 0xRRGGBB.
std::uint32_t ega_rgb(std::uint8_t color64);
// The 16 text-mode colours as 0xRRGGBB (6 is brown, AA5500h).
std::uint32_t text_rgb(int index);

}  // namespace pc
