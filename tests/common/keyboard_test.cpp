// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/keyboard.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "pc/machine.h"

namespace {

TEST(FlushKeys, DropsEveryWaitingKeyAndReadsNone) {
  // From an empty buffer to a full one: 15 keys are the most it holds.
  for (const int waiting : {0, 1, 5, 15}) {
    pc::Machine m;
    hosts::headless::HeadlessHost host;
    // Copied before the run because the empty case compares the ring's head with it afterwards.
    const pc::KeyboardState before_keys = m.keyboard;
    hosts::headless::run_body(m, host, [&] {
      for (int i = 0; i < waiting; ++i) m.key_event(0x1E, true, 0x1E61);
      common::flush_keys();
      EXPECT_FALSE(pc::bios_key_ready());
      return 0;
    });
    EXPECT_EQ(m.keyboard.count(), 0) << waiting;
    if (waiting == 0) {
      EXPECT_EQ(m.keyboard.head, before_keys.head);  // nothing changed
    }
    // Keys typed afterwards arrive as usual.
    hosts::headless::run_body(m, host, [&] {
      // The same machine runs again, so this key enters the ring wherever the flush left it;
      // reading 3062h, not 1E61h, shows that no older key came first.
      m.key_event(0x30, true, 0x3062);
      EXPECT_EQ(pc::bios_read_key(), 0x3062);
      return 0;
    });
  }
}

}  // namespace
