// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <limits>

#include "hosts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/text_video.h"

namespace {

using namespace pc;

TEST(HeadlessHost, BusyClockLoopAdvancesVirtualTimeATickAtATime) {
  Machine m;
  hosts::headless::HeadlessHost host;
  std::uint64_t polls = 0;
  hosts::headless::run_body(m, host, [&] {
    const std::uint32_t start = bios_tick_count();
    while (bios_tick_count() < start + 100) ++polls;
    return 0;
  });
  EXPECT_GE(host.elapsed_ticks(), 100);
  EXPECT_LE(host.elapsed_ticks(), 101);
  // A handful of polls per tick, not a spin.
  EXPECT_LT(polls, 100u * 20u);
}

TEST(HeadlessHost, KeysArriveWhenTheProgramWaitsForInput) {
  Machine m;
  hosts::headless::HeadlessHost host;
  host.key(0x011B).key_at(50, 0x1C0D);
  std::vector<std::uint16_t> keys;
  std::vector<std::int64_t> at;
  hosts::headless::run_body(m, host, [&] {
    for (int i = 0; i < 2; ++i) {
      keys.push_back(bios_read_key());
      at.push_back(host.elapsed_ticks());
    }
    return 0;
  });
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x011B, 0x1C0D}));
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[1], 50);
}

TEST(HeadlessHost, ACountOfTicksAfterAnInputPollIsNoWaitForInput) {
  Machine m;
  hosts::headless::HeadlessHost host;
  host.key(0x0231);
  int keys_during_pause = -1;
  std::int64_t read_at = -1;
  hosts::headless::run_body(m, host, [&] {
    (void)read_port_60();  // as a held-key check does, just before a pause
    const std::uint32_t start = bios_tick_count();
    while (bios_tick_count() < start + 18) {
    }
    keys_during_pause = m.keyboard.count();
    (void)bios_read_key();
    read_at = host.elapsed_ticks();
    return 0;
  });
  EXPECT_EQ(keys_during_pause, 0);
  EXPECT_EQ(read_at, 18);
}

TEST(HeadlessHost, AScriptThatRunsOutWhileTheProgramWaitsIsAnError) {
  Machine m;
  hosts::headless::HeadlessHost host;
  host.key(0x3920);
  EXPECT_THROW(hosts::headless::run_body(m, host,
                                         [] {
                                           bios_read_key();
                                           bios_read_key();
                                           return 0;
                                         }),
               hosts::headless::ScriptExhausted);
}

TEST(HeadlessHost, ARunawayClockLoopIsStoppedByTheIdleLimit) {
  Machine m;
  hosts::headless::HeadlessHost host;
  host.set_idle_limit_ticks(500);
  EXPECT_THROW(hosts::headless::run_body(m, host,
                                         [] {
                                           for (;;) bios_tick_count();
                                           return 0;
                                         }),
               hosts::headless::ScriptExhausted);
}

// A limit beyond what nanoseconds of virtual time can hold stops nothing; one
// just short of a wait stops it.
TEST(HeadlessHost, TheIdleLimitHoldsForEveryNumberOfTicks) {
  struct Case {
    std::int64_t limit;
    bool stopped;
  } cases[] = {
      {50, true},
      {150, false},
      {1'000'000'000'000, false},
      {std::numeric_limits<std::int64_t>::max() / 65'536, false},
      {std::numeric_limits<std::int64_t>::max(), false},
  };
  for (const Case& c : cases) {
    Machine m;
    hosts::headless::HeadlessHost host;
    host.set_idle_limit_ticks(c.limit);
    bool stopped = false;
    try {
      hosts::headless::run_body(m, host, [] {
        const std::uint32_t start = bios_tick_count();
        while (bios_tick_count() < start + 100) {
        }
        return 0;
      });
    } catch (const hosts::headless::ScriptExhausted&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, c.stopped) << c.limit;
  }
}

TEST(HeadlessHost, PresentsOnlyWhenThePictureChanged) {
  Machine m;
  hosts::headless::HeadlessHost host;
  hosts::headless::run_body(m, host, [&] {
    const std::uint32_t start = bios_tick_count();
    while (bios_tick_count() < start + 20) {
    }
    return 0;
  });
  const std::uint64_t idle_presents = host.presents();
  hosts::headless::HeadlessHost host2;
  hosts::headless::run_body(m, host2, [&] {
    const std::uint32_t start = bios_tick_count();
    std::uint32_t last = start;
    while (last < start + 20) {
      const std::uint32_t t = bios_tick_count();
      if (t != last) {
        last = t;
        write_text("x");
      }
    }
    return 0;
  });
  EXPECT_LE(idle_presents, 2u);
  EXPECT_GE(host2.presents(), 20u);
}

}  // namespace

namespace {

// What the machine says of each wait: whether the program has read the clock
// since it last saw something new.
class ClockWatch : public hosts::headless::HeadlessHost {
 public:
  void wait(pc::Machine& m, std::int64_t deadline_epoch_ns, bool input_wanted) override {
    watched.push_back(m.clock_watched());
    HeadlessHost::wait(m, deadline_epoch_ns, input_wanted);
  }
  std::vector<bool> watched;
};

TEST(ClockWatched, OnlyAProgramThatReadsTheClockWatchesIt) {
  {
    // Waiting for a key alone: no wait depends on the clock.
    pc::Machine m;
    ClockWatch host;
    host.key_at(20, 0x011B);
    hosts::headless::run_body(m, host, [] { return pc::bios_read_key() == 0x011B ? 0 : 1; });
    ASSERT_FALSE(host.watched.empty());
    for (bool w : host.watched) EXPECT_FALSE(w);
  }
  {
    // A pause counted in ticks: every wait is watched.
    pc::Machine m;
    ClockWatch host;
    hosts::headless::run_body(m, host, [] {
      const std::uint32_t start = pc::bios_tick_count();
      while (pc::bios_tick_count() < start + 5) {
      }
      return 0;
    });
    ASSERT_FALSE(host.watched.empty());
    for (bool w : host.watched) EXPECT_TRUE(w);
  }
  {
    // A key loop that also looks at the clock (a timeout) watches it.
    pc::Machine m;
    ClockWatch host;
    host.key_at(10, 0x1C0D);
    hosts::headless::run_body(m, host, [] {
      const std::uint32_t start = pc::bios_tick_count();
      while (pc::bios_tick_count() < start + 100)
        if (pc::bios_key_ready()) return 0;
      return 1;
    });
    ASSERT_FALSE(host.watched.empty());
    for (bool w : host.watched) EXPECT_TRUE(w);
  }
}

}  // namespace
