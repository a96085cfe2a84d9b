// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The mouse driver behind software interrupt 33h.
#pragma once

#include <cstdint>

namespace pc {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
};

// Raises interrupt 33h: the function number in AX, its inputs in the other
// registers; the driver's answer comes back in them.
void int33(Registers& regs);

}  // namespace pc
