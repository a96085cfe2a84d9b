// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The time a host that runs as a real process gives the machine.
#pragma once

#include <cstdint>

#include "pc/host.h"

namespace hosts::process {

// The system's real-time clock, with local time's offset from UTC. The offset is
// looked up at most once a second of that clock: the lookup goes through the C
// library's time zone rules and costs microseconds, and a program asks the time
// several times for every key or pointer move.
class WallClock {
 public:
  pc::HostTime now();
  static std::int64_t epoch_ns();

 private:
  std::int64_t offset_second_ = INT64_MIN;  // the epoch second utc_offset_s_ was found for
  std::int32_t utc_offset_s_ = 0;
};

// The system's monotonic clock, which no setting of the date moves: every wait
// of a host is measured on it.
std::int64_t monotonic_ns();

// Where a wait the machine gives as a wall-clock deadline ends on the monotonic
// clock: as far from `mono_now_ns` as the deadline is from `epoch_now_ns`, never
// less than nothing and never more than one tick. The wall clock may be stepped
// any way while the host waits; the wait still ends within one tick of when it
// would have, and the machine then reads the clock as the PC did.
std::int64_t monotonic_deadline(std::int64_t deadline_epoch_ns, std::int64_t epoch_now_ns, std::int64_t mono_now_ns);

}  // namespace hosts::process
