// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/clock.h"

#include "pc/machine.h"

namespace pc {

std::uint32_t bios_tick_count() {
  Machine& m = machine();
  m.poll(Machine::Poll::Clock);
  return ticks_since_midnight(m.now());
}

std::int64_t calendar_time() {
  const HostTime t = machine().now();
  std::int64_t s = t.epoch_ns / 1'000'000'000;
  if (t.epoch_ns % 1'000'000'000 < 0) --s;
  return s;
}

}  // namespace pc
