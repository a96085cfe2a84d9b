// The time a host that runs as a real process gives the machine.
#pragma once

#include <cstdint>

#include "pc/host.h"

namespace pc::hosts {

// The system's real-time clock, with local time's offset from UTC. The offset is
// looked up at most once a second of that clock: the lookup goes through the C
// library's time zone rules and costs microseconds, and a program asks the time
// several times for every key or pointer move.
class WallClock {
 public:
  HostTime now();
  static std::int64_t epoch_ns();

 private:
  std::int64_t offset_second_ = INT64_MIN;  // the epoch second utc_offset_s_ was found for
  std::int32_t utc_offset_s_ = 0;
};

}  // namespace pc::hosts
