// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/timing.h"

#include "common/keyboard.h"
#include "pc/clock.h"
#include "pc/graphics.h"
#include "signquiz/state.h"

namespace signquiz {

void wait_ticks(std::int16_t n) {
  const std::uint32_t start = pc::bios_tick_count();
  const std::int64_t target = static_cast<std::int64_t>(start) + n;
  for (;;) {
    const std::uint32_t now = pc::bios_tick_count();
    // The count returns to 0 at midnight: a wait that spans it counts on from
    // the day's end, so it still ends after n ticks.
    const std::int64_t elapsed_now =
        now >= start ? static_cast<std::int64_t>(now) : static_cast<std::int64_t>(now) + pc::kTicksPerDay;
    if (elapsed_now >= target) return;
  }
}

void blank_palette() {
  ProgramState& s = state();
  pc::getpalette(&s.saved_palette);
  for (int i = 0; i < s.saved_palette.size; ++i) pc::setpalette(i, 0);
}

void restore_palette() {
  ProgramState& s = state();
  pc::setallpalette(&s.saved_palette);
  // During a test these entries all show blue.
  pc::setpalette(3, 1);
  pc::setpalette(4, 1);
  pc::setpalette(8, 1);
  pc::setpalette(11, 1);
  pc::setpalette(13, 1);
}

void flush_keys() { common::flush_keys(); }

}  // namespace signquiz
