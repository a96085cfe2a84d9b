// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Host contract: what a display and input front end gives the machine
// (the time, a wait, a present) and how it ends a running program.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

// The clock chip ticks 1,193,182 times a second and the BIOS counts every
// 65,536th: about 18.2 ticks a second.
constexpr std::int64_t kPitHz = 1'193'182;
constexpr std::int64_t kPitDivisor = 65'536;
constexpr std::int64_t kNsPerDay = 86'400LL * 1'000'000'000LL;

// Time as the host knows it: nanoseconds since the Unix epoch, and the offset of
// local time from UTC (the BIOS counts from local midnight).
struct HostTime {
  std::int64_t epoch_ns = 0;
  std::int32_t utc_offset_s = 0;
};

// Tick count for a host time, and the instant the tick after it begins (the
// deadline of a wait).
std::uint32_t ticks_since_midnight(HostTime t);
std::int64_t epoch_ns_of_next_tick(HostTime t);
// The instant tick `tick` (0 .. 1,573,039) of the day that starts at
// day_start_epoch_ns begins.
std::int64_t epoch_ns_of_tick(std::int64_t day_start_epoch_ns, std::uint32_t tick);
// The instant local midnight of t's day fell.
std::int64_t epoch_ns_of_midnight(HostTime t);

// ticks_since_midnight() and epoch_ns_of_next_tick() for times read again and
// again within a tick (a program polls many times a tick): the tick's first
// and last instants are kept, and a time between them needs no arithmetic.
class TickReader {
 public:
  std::uint32_t tick(HostTime t);
  // The instant the tick after the one read last begins.
  std::int64_t next_tick_ns() const { return until_ns_; }

 private:
  std::uint32_t tick_ = 0;
  std::int64_t from_ns_ = 0, until_ns_ = 0;  // [from, until): none before the first read
  std::int32_t utc_offset_s_ = 0;
};

// Unwinds a running program to its entry: the program asked DOS to end with this
// status, or the host is closing (its window was closed).
struct ProgramExit {
  int status = 0;
};

class Machine;

// What a display/input front end provides. Everything is called on the program's
// own thread.
class Host {
 public:
  virtual ~Host() = default;
  virtual HostTime now() = 0;
  // Blocks until input has been delivered to the machine or the clock reaches
  // deadline_epoch_ns. `input_wanted` is false when the program has only been
  // reading the clock since it last woke (it is counting ticks, not waiting for
  // the user). A host may throw ProgramExit from here (its window was closed, or
  // an ending signal came).
  virtual void wait(Machine& m, std::int64_t deadline_epoch_ns, bool input_wanted) = 0;
  // The picture changed; show it when convenient. Called at most once per poll.
  virtual void present(const Machine& m) = 0;
  // Whether a graphics display exists (the graphics driver is refused otherwise).
  virtual bool graphics_available() const { return true; }
  // One line for the user on the host's error stream (standard error).
  virtual void error_line(std::string_view text);
};

}  // namespace pc
