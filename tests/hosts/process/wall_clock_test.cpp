// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using hosts::process::monotonic_deadline;

constexpr std::int64_t kTickNs = (65'536LL * 1'000'000'000 + 1'193'181) / 1'193'182;  // rounded up

// A wait's end on the monotonic clock keeps the wall-clock deadline's distance,
// within nothing and one tick, whatever the two clocks read.
TEST(MonotonicDeadline, KeepsTheDistanceWithinOneTick) {
  struct Case {
    std::int64_t deadline, wall_now, mono_now, want;
  } cases[] = {
      {1'000'030'000'000, 1'000'000'000'000, 5'000, 5'000 + 30'000'000},  // 30 ms ahead
      {1'000'000'000'000, 1'000'000'000'000, 5'000, 5'000},  // due now
      {999'000'000'000, 1'000'000'000'000, 5'000, 5'000},  // past: at once
      {2'000'000'000'000, 1'000'000'000'000, 5'000, 5'000 + kTickNs},  // far ahead: one tick
      {-1'000, -31'000'000, 7, 7 + 30'999'000},  // before 1970
  };
  for (const Case& c : cases) EXPECT_EQ(monotonic_deadline(c.deadline, c.wall_now, c.mono_now), c.want);
}

TEST(MonotonicClock, NeverGoesBack) {
  std::int64_t last = hosts::process::monotonic_ns();
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t now = hosts::process::monotonic_ns();
    EXPECT_GE(now, last);
    last = now;
  }
}

}  // namespace
