// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal baseline: a bare program that waits on its terminal for input until
// each clock-tick boundary, as the terminal host's waits do, and reads what comes.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "pc/machine.h"

int main() {
  for (;;) {
    pc::HostTime now{};
    now.epoch_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t timeout_ms = (pc::epoch_ns_of_next_tick(now) - now.epoch_ns + 999'999) / 1'000'000;
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout_ms)) > 0) {
      char bytes[64];
      if (read(0, bytes, sizeof bytes) <= 0) return 0;
    }
  }
}
