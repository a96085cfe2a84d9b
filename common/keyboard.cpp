// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/keyboard.h"

#include "pc/dos.h"

namespace common {

void flush_keys() { pc::dos_flush_keys(); }

}  // namespace common
