// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/text_video.h"
#include "tests/support/scratch_folder.h"

namespace {

using namespace pc;
using hosts::headless::text_row;

class Console : public ::testing::Test {
 protected:
  int run(const std::function<int()>& body) { return hosts::headless::run_body(m, host, body); }
  Machine m;
  hosts::headless::HeadlessHost host;
};

TEST_F(Console, WindowRequestsOffScreenOrCrossedAreIgnored) {
  struct Case {
    int l, t, r, b;
  } ignored[] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {1, 1, 81, 10}, {1, 1, 10, 26}, {10, 1, 9, 10}, {1, 10, 10, 9}};
  for (const Case& c : ignored) {
    run([&] {
      text_window(5, 6, 20, 12);
      text_window(c.l, c.t, c.r, c.b);
      return 0;
    });
    EXPECT_EQ(m.text.win_left, 5);
    EXPECT_EQ(m.text.win_top, 6);
    EXPECT_EQ(m.text.win_right, 20);
    EXPECT_EQ(m.text.win_bottom, 12);
  }
  run([] {
    text_window(27, 10, 54, 12);
    return 0;
  });
  EXPECT_EQ(m.text.cursor_col, 26);
  EXPECT_EQ(m.text.cursor_row, 9);
}

TEST_F(Console, BackgroundAloneKeepsForegroundAndBlink) {
  struct Case {
    std::uint8_t before;
    int color;
    std::uint8_t after;
  } cases[] = {{0x4E, 1, 0x1E}, {0x0F, 4, 0x4F}, {0x8E, 7, 0xFE}, {0x1F, 9, 0x1F}, {0x7F, 0, 0x0F}};
  for (const Case& c : cases) {
    run([&] {
      text_attribute(c.before);
      text_background(c.color);
      return 0;
    });
    EXPECT_EQ(m.text.attribute, c.after) << int(c.before) << " " << c.color;
  }
}

TEST_F(Console, WriteWrapsToTheWindowsLeftColumnAndScrollsItsRows) {
  run([] {
    text_window(6, 3, 74, 5);  // 69 columns, 3 rows
    text_attribute(0x4E);
    move_cursor(2, 2);
    // A two-line text: the first line padded to 69 characters.
    write_text(std::string("First line").append(59, ' ') + "second");
    return 0;
  });
  EXPECT_EQ(text_row(m, 4).substr(6, 10), "First line");
  EXPECT_EQ(text_row(m, 5).substr(6, 6), "second");
  EXPECT_EQ(text_row(m, 5)[5], ' ');
  EXPECT_EQ(hosts::headless::text_attr_at(m, 6, 5), 0x4E);
  EXPECT_EQ(hosts::headless::text_attr_at(m, 75, 5), 0x07);  // outside the window: untouched

  run([] {
    text_window(1, 1, 80, 25);
    text_attribute(0x07);
    clear_window();
    text_window(10, 2, 14, 3);  // 5 × 2
    text_attribute(0x1F);
    write_text("AAAAABBBBBCCC");
    return 0;
  });
  EXPECT_EQ(text_row(m, 2).substr(9, 5), "BBBBB");
  EXPECT_EQ(text_row(m, 3).substr(9, 5), "CCC  ");
  EXPECT_EQ(hosts::headless::text_attr_at(m, 14, 3), 0x1F);  // the scrolled-in row is blank in the attribute
  EXPECT_EQ(text_row(m, 1).substr(9, 5), "     ");  // nothing above the window moved
  EXPECT_EQ(m.text.cursor_col, 12);
  EXPECT_EQ(m.text.cursor_row, 2);
}

TEST_F(Console, MoveCursorOutsideTheWindowIsIgnored) {
  run([] {
    text_window(27, 10, 54, 12);
    move_cursor(3, 2);
    move_cursor(29, 1);
    move_cursor(1, 4);
    move_cursor(0, 1);
    return 0;
  });
  EXPECT_EQ(m.text.cursor_col, 28);
  EXPECT_EQ(m.text.cursor_row, 10);
}

TEST_F(Console, NumberFormatAndClearWindow) {
  run([] {
    text_window(27, 10, 54, 12);
    text_attribute(0x4F);
    clear_window();
    move_cursor(3, 2);
    write_text_number("You scored  %d out of 20", 20);
    text_window(1, 1, 80, 25);
    move_cursor(33, 2);
    write_text_number(" Question No. %d ", 7);
    return 0;
  });
  EXPECT_EQ(text_row(m, 11).substr(28, 24), "You scored  20 out of 20");
  EXPECT_EQ(text_row(m, 2).substr(32, 16), " Question No. 7 ");
  EXPECT_EQ(hosts::headless::text_attr_at(m, 27, 10), 0x4F);
  EXPECT_EQ(hosts::headless::text_attr_at(m, 54, 12), 0x4F);
  EXPECT_EQ(hosts::headless::text_attr_at(m, 55, 12), 0x07);
}

TEST_F(Console, TextModeClearsOnlyWhenSwitchingFromAnotherMode) {
  run([] {
    bios_set_mode(VideoMode::Text80x25);
    move_cursor(1, 1);
    write_text("kept");
    text_window(2, 2, 3, 3);
    set_text_mode();  // already in mode 3: the screen stays
    return 0;
  });
  EXPECT_EQ(text_row(m, 1).substr(0, 4), "kept");
  EXPECT_EQ(m.text.win_right, 80);
  m.mode = VideoMode::Ega640x350;
  run([] {
    set_text_mode();
    return 0;
  });
  EXPECT_EQ(text_row(m, 1).substr(0, 4), "    ");
  EXPECT_EQ(m.mode, VideoMode::Text80x25);
}

TEST_F(Console, StandardOutputLineEndsAndScrollAtTheBottomRow) {
  run([] {
    bios_set_mode(VideoMode::Text80x25);
    for (int i = 1; i <= 24; ++i) print_stdout("row " + std::to_string(i) + "\n");
    print_stdout("last");
    print_stdout("\n");  // scrolls: row 1 leaves the screen
    print_stdout("new");
    return 0;
  });
  EXPECT_EQ(text_row(m, 1).substr(0, 5), "row 2");
  EXPECT_EQ(text_row(m, 24).substr(0, 4), "last");
  EXPECT_EQ(text_row(m, 25).substr(0, 4), "new ");
  EXPECT_EQ(m.text.cursor_row, 24);
  EXPECT_EQ(m.text.cursor_col, 3);
}

TEST_F(Console, KeyBufferHoldsFifteenKeysAndFlushDropsThem) {
  for (int i = 0; i < 20; ++i) m.key_event(2, true, static_cast<std::uint16_t>(0x0231 + i));
  EXPECT_EQ(m.keyboard.count(), 15);
  std::vector<std::uint16_t> read;
  run([&] {
    while (bios_key_ready()) read.push_back(bios_read_key());
    return 0;
  });
  ASSERT_EQ(read.size(), 15u);
  EXPECT_EQ(read.front(), 0x0231);
  EXPECT_EQ(read.back(), 0x0231 + 14);
  for (int i = 0; i < 5; ++i) m.key_event(3, true, 0x0332);
  bool before = false, after = true;
  run([&] {
    before = dos_key_available();
    dos_flush_keys();
    after = dos_key_available();
    return 0;
  });
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_EQ(m.keyboard.count(), 0);
}

TEST_F(Console, KeyAvailableDoesNotTakeTheKey) {
  m.key_event(0x15, true, 0x1579);
  std::uint16_t key = 0;
  run([&] {
    EXPECT_TRUE(dos_key_available());
    EXPECT_TRUE(bios_key_ready());
    key = bios_read_key();
    return 0;
  });
  EXPECT_EQ(key, 0x1579);
}

TEST_F(Console, Port60SeesPressesAndReleases) {
  std::vector<std::uint8_t> seen;
  host.key_down(0x0231, 5).key_up(0x02, 9);
  run([&] {
    seen.push_back(read_port_60());
    (void)bios_read_key();
    seen.push_back(read_port_60());
    while (read_port_60() & 0x80) {
    }
    while (!(read_port_60() & 0x80)) {
    }
    seen.push_back(read_port_60());
    return 0;
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0] & 0x80, 0x80);  // nothing pressed yet
  EXPECT_EQ(seen[1], 0x02);
  EXPECT_EQ(seen[2], 0x82);
  EXPECT_EQ(host.elapsed_ticks(), 9);
}

TEST(TickCount, CountsFromLocalMidnightAndWrapsAtTheDay) {
  struct Case {
    double seconds;
    int utc_offset_s;
    std::uint32_t ticks;
  } cases[] = {
      {0.0, 0, 0},     {1.0, 0, 18},       {3600.0, 0, 65543}, {86399.99, 0, 1573039},
      {86400.0, 0, 0}, {3600.0, -3600, 0},  // UTC one in the morning is local midnight an hour west
  };
  for (const Case& c : cases) {
    const HostTime t{static_cast<std::int64_t>(20000 * kNsPerDay + c.seconds * 1e9), c.utc_offset_s};
    EXPECT_EQ(ticks_since_midnight(t), c.ticks) << c.seconds;
  }
}

TEST(TickCount, NextBoundaryIsTheFirstInstantOfTheNextTick) {
  const std::int64_t day = 20000 * kNsPerDay;
  for (std::int64_t ns : {day, day + 123'456'789, day + kNsPerDay - 1'000'000, day + 54'925'000}) {
    const HostTime t{ns, 0};
    const std::int64_t next = epoch_ns_of_next_tick(t);
    EXPECT_GT(next, ns);
    const std::uint32_t now_tick = ticks_since_midnight(t);
    const std::uint32_t then_tick = ticks_since_midnight(HostTime{next, 0});
    EXPECT_EQ(then_tick, (now_tick + 1) % kTicksPerDay);
    EXPECT_EQ(ticks_since_midnight(HostTime{next - 1, 0}), now_tick);
  }
}

// The slow reference the tick arithmetic is held to: products of two 64-bit
// numbers in full, compared. Tick k holds from the first nanosecond ns with
// ns * F >= k * D * 1e9 until the first with ns * F >= (k + 1) * D * 1e9; the
// day's last tick holds until midnight (a day is 1,573,040.03 ticks long, and
// the BIOS count wraps to 0 where it would reach 1,573,040).
struct Wide {
  std::uint64_t high, low;
  friend bool operator<(Wide a, Wide b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
  friend bool operator<=(Wide a, Wide b) { return !(b < a); }
};

Wide product(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t low = a0 * b0, mid1 = a1 * b0, mid2 = a0 * b1;
  const std::uint64_t carry = ((low >> 32) + (mid1 & 0xFFFFFFFFu) + (mid2 & 0xFFFFFFFFu)) >> 32;
  return {a1 * b1 + (mid1 >> 32) + (mid2 >> 32) + carry, a * b};
}

constexpr std::uint64_t kTickLength = static_cast<std::uint64_t>(kPitDivisor) * 1'000'000'000u;

// Whether `tick` is the count at `ns` nanoseconds into the day.
bool tick_holds_at(std::uint32_t tick, std::uint64_t ns) {
  const Wide at = product(ns, static_cast<std::uint64_t>(kPitHz));
  const bool last = tick + 1 == kTicksPerDay;
  return product(tick, kTickLength) <= at && (last || at < product(tick + 1u, kTickLength));
}

// Every tick of a day begins at the first nanosecond the reference gives, and
// the count reads it from there and the tick before it one nanosecond earlier.
TEST(TickCount, EveryTickOfADayBeginsWhereTheFullWidthFormulaSays) {
  const std::int64_t day = 20000 * kNsPerDay;
  for (std::uint32_t tick = 0; tick < kTicksPerDay; ++tick) {
    const std::int64_t begins = epoch_ns_of_tick(day, tick);
    const auto ns = static_cast<std::uint64_t>(begins - day);
    ASSERT_TRUE(tick_holds_at(tick, ns)) << tick;
    ASSERT_TRUE(tick == 0 || tick_holds_at(tick - 1, ns - 1)) << tick;
    ASSERT_EQ(ticks_since_midnight(HostTime{begins, 0}), tick);
    ASSERT_EQ(ticks_since_midnight(HostTime{begins - 1, 0}), tick == 0 ? kTicksPerDay - 1 : tick - 1);
  }
}

// Times far apart and at the edges: the count agrees with the reference.
TEST(TickCount, AgreesWithTheFullWidthFormulaAtEdgeTimes) {
  struct Case {
    const char* what;
    std::int64_t epoch_ns;
    std::int32_t utc_offset_s;
    std::int64_t ns_of_day;
  } cases[] = {
      {"the epoch", 0, 0, 0},
      {"a nanosecond before the epoch", -1, 0, kNsPerDay - 1},
      {"the last nanosecond of a day", 20000 * kNsPerDay + kNsPerDay - 1, 0, kNsPerDay - 1},
      {"local midnight fourteen hours east", 20000 * kNsPerDay - 14 * 3600 * 1'000'000'000LL, 14 * 3600, 0},
      {"a second before local midnight twelve hours west",
       20001 * kNsPerDay + 12 * 3600 * 1'000'000'000LL - 1'000'000'000LL, -12 * 3600, kNsPerDay - 1'000'000'000LL},
      {"a hundred years before the epoch", -36524 * kNsPerDay + 12'345'678'901'234LL, 0, 12'345'678'901'234LL},
      {"the largest day a count can hold", 106751 * kNsPerDay + 85'000'000'000'000LL, 0, 85'000'000'000'000LL},
  };
  for (const Case& c : cases) {
    const std::uint32_t tick = ticks_since_midnight(HostTime{c.epoch_ns, c.utc_offset_s});
    EXPECT_TRUE(tick_holds_at(tick, static_cast<std::uint64_t>(c.ns_of_day))) << c.what << ": " << tick;
  }
  // And nanoseconds spread over a whole day, every digit of them in play.
  std::uint64_t x = 88172645463325252u;
  for (int i = 0; i < 100000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const auto ns = static_cast<std::int64_t>(x % static_cast<std::uint64_t>(kNsPerDay));
    const std::uint32_t tick = ticks_since_midnight(HostTime{20000 * kNsPerDay + ns, 0});
    ASSERT_TRUE(tick_holds_at(tick, static_cast<std::uint64_t>(ns))) << ns << ": " << tick;
  }
}

// A reader that keeps the tick it read last gives, at every time, the count
// and next boundary the arithmetic gives: read again within a tick, at each
// side of a boundary, across midnight and its clamped last tick, with the
// offset changed at one instant, and with time going back.
TEST(TickCount, AReaderKeepingItsTickReadsWhatTheArithmeticDoes) {
  const std::int64_t day = 20000 * kNsPerDay;
  const std::int64_t boundary = epoch_ns_of_tick(day, 1000);
  const std::int64_t last = epoch_ns_of_tick(day, kTicksPerDay - 1);
  const HostTime times[] = {
      {day + 5, 0},
      {day + 6, 0},
      {day + 54'000'000, 0},
      {boundary - 1, 0},
      {boundary, 0},
      {boundary - 1, 0},
      {boundary + 1, 0},
      {last - 1, 0},
      {last, 0},
      {day + kNsPerDay - 1, 0},
      {day + kNsPerDay, 0},
      {day + kNsPerDay + 1, 0},
      {boundary, 3600},
      {boundary, 0},
      {boundary + 7, -1800},
      {day - 1, 0},
      {day, 0},
      {boundary + 3, 0},
  };
  TickReader reader;
  for (const HostTime& t : times) {
    EXPECT_EQ(reader.tick(t), ticks_since_midnight(t)) << t.epoch_ns - day << " " << t.utc_offset_s;
    EXPECT_EQ(reader.next_tick_ns(), epoch_ns_of_next_tick(t)) << t.epoch_ns - day << " " << t.utc_offset_s;
  }
}

TEST_F(Console, ClockReadsAcrossMidnightWrapToZero) {
  host.set_start_time(86400.0 - 0.2);
  std::vector<std::uint32_t> ticks;
  run([&] {
    std::uint32_t last = bios_tick_count();
    ticks.push_back(last);
    while (ticks.size() < 6) {
      const std::uint32_t t = bios_tick_count();
      if (t != last) ticks.push_back(last = t);
    }
    return 0;
  });
  // One tick after another, and 1,573,039 is followed by 0.
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], (ticks[i - 1] + 1) % kTicksPerDay);
  EXPECT_NE(std::find(ticks.begin(), ticks.end(), 0u), ticks.end());
}

TEST_F(Console, RandomSequenceRepeatsForTheSameSeed) {
  std::vector<int> a, b, c;
  run([&] {
    seed_random(1234);
    for (int i = 0; i < 50; ++i) a.push_back(next_random());
    seed_random(1234);
    for (int i = 0; i < 50; ++i) b.push_back(next_random());
    seed_random(1235);
    for (int i = 0; i < 50; ++i) c.push_back(next_random());
    return 0;
  });
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (int v : a) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32767);
  }
}

TEST_F(Console, FarMemoryOneBlockZeroedOrNoneOnRequest) {
  std::uint8_t* block = nullptr;
  run([&] {
    block = far_allocate(90806);
    return 0;
  });
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(m.far_bytes_in_use(), 90806u);
  for (std::size_t i = 0; i < 90806; i += 997) EXPECT_EQ(block[i], 0);
  run([&] {
    far_release(block);
    return 0;
  });
  EXPECT_EQ(m.far_bytes_in_use(), 0u);
  m.fail_far_memory = true;
  run([&] {
    block = far_allocate(4000);
    return 0;
  });
  EXPECT_EQ(block, nullptr);
}

TEST_F(Console, FilesOpenOnlyPlainFilesOfTheCurrentDirectory) {
  const tests::ScratchFolder scratch("console-files");
  const std::filesystem::path& dir = scratch.path();
  std::filesystem::create_directories(dir / "ADIR");
  {
    std::FILE* f = std::fopen((dir / "DATA").c_str(), "wb");
    std::fputs("0123456789", f);
    std::fclose(f);
  }
  hosts::headless::mount_folder(m, dir);
  std::size_t got = 0;
  char buf[32] = {};
  int missing = 0, directory = 0, with_path = 0, too_long = 0;
  const std::string long_name(300, 'A');
  run([&] {
    const int h = file_open("DATA");
    got = file_read(h, buf, 4);
    file_close(h);
    missing = file_open("NOFILE");
    directory = file_open("ADIR");
    with_path = file_open("../DATA");
    too_long = file_open(long_name.c_str());
    return 0;
  });
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buf), "0123");
  EXPECT_LT(missing, 0);
  EXPECT_LT(directory, 0);
  EXPECT_LT(with_path, 0);
  // A file missing, or no file, is the program's to tell; any other cause is
  // told as it is.
  EXPECT_LT(too_long, 0);
  EXPECT_EQ(host.error_lines(), std::vector<std::string>{long_name + ": cannot be opened: File name too long"});
}

TEST_F(Console, MemoryFilesReadInPiecesToTheirEndAndNothingElseIsOpened) {
  // A folder mounted first, then the files in memory over it: the folder's
  // file is never looked at.
  const tests::ScratchFolder scratch("console-memory");
  const std::filesystem::path& dir = scratch.path();
  {
    std::FILE* f = std::fopen((dir / "ONDISK").c_str(), "wb");
    std::fputs("disk", f);
    std::fclose(f);
  }
  hosts::headless::mount_folder(m, dir);
  hosts::headless::mount_files(m, {{"DATA", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}}, {"EMPTY", {}}});
  std::string pieces;
  std::size_t empty_read = 99, after_close = 99;
  int on_disk = 0, with_path = 0, first = 0, second = 0;
  run([&] {
    first = file_open("DATA");
    second = file_open("DATA");
    char buf[8] = {};
    // 4 + 4 + the last 2, then nothing at the end.
    for (std::size_t n; (n = file_read(first, buf, 4)) > 0;) pieces += std::string(buf, n) + "|";
    // The second handle has its own place in the file.
    const std::size_t n = file_read(second, buf, 3);
    pieces += std::string(buf, n);
    file_close(first);
    after_close = file_read(first, buf, 4);
    const int e = file_open("EMPTY");
    empty_read = file_read(e, buf, 4);
    file_close(e);
    file_close(second);
    on_disk = file_open("ONDISK");
    with_path = file_open("../DATA");
    return 0;
  });
  EXPECT_EQ(pieces, "0123|4567|89|012");
  EXPECT_NE(first, second);
  EXPECT_EQ(after_close, 0u);
  EXPECT_EQ(empty_read, 0u);
  EXPECT_LT(on_disk, 0);
  EXPECT_LT(with_path, 0);
}

TEST_F(Console, ExitUnwindsToTheEntryWithItsStatus) {
  bool after = false;
  const int status = run([&] {
    exit_program(6);
    after = true;
    return 0;
  });
  EXPECT_EQ(status, 6);
  EXPECT_FALSE(after);
}

}  // namespace
