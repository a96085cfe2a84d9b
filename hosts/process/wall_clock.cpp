// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/wall_clock.h"

#include <algorithm>
#include <ctime>

namespace hosts::process {

// Reads the system's real-time and monotonic clocks as nanosecond counts, adds a cached UTC offset
// to wall time, and carries wall-clock deadlines over to the monotonic clock.
std::int64_t WallClock::epoch_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

pc::HostTime WallClock::now() {
  const std::int64_t ns = epoch_ns();
  // Rounded down, also before 1970.
  const std::int64_t second = ns >= 0 ? ns / 1'000'000'000LL : -((-ns + 999'999'999LL) / 1'000'000'000LL);
  // Unequal rather than later, so a clock stepped backwards also refreshes the offset; the initial
  // INT64_MIN forces the first lookup.
  if (second != offset_second_) {
    const auto t = static_cast<std::time_t>(second);
    std::tm local{};
    // On failure the previous offset stays, and the next try waits until the second changes.
    if (::localtime_r(&t, &local) != nullptr) utc_offset_s_ = static_cast<std::int32_t>(local.tm_gmtoff);
    offset_second_ = second;
  }
  return pc::HostTime{ns, utc_offset_s_};
}

std::int64_t monotonic_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

std::int64_t monotonic_deadline(std::int64_t deadline_epoch_ns, std::int64_t epoch_now_ns, std::int64_t mono_now_ns) {
  // One tick, rounded up: 65,536 / 1,193,182 s.
  constexpr std::int64_t kTickNs = (pc::kPitDivisor * 1'000'000'000LL + pc::kPitHz - 1) / pc::kPitHz;
  // A deadline already past gives 0; one an hour ahead gives one tick, about 54.9 ms.
  const std::int64_t left = std::clamp<std::int64_t>(deadline_epoch_ns - epoch_now_ns, 0, kTickNs);
  return mono_now_ns + left;
}

}  // namespace hosts::process
