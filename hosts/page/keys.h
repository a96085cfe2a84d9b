// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's keys as the PC's: KeyboardEvent.code (the key's place) to its set-1
// make code, letters by the user's layout (KeyboardEvent.key), as the window
// host takes them. No emscripten here: the table is tested natively.
#pragma once

#include <string_view>

#include "pc/bios_keyboard.h"

namespace hosts::page {

// The PC key for a key event; code 0 for a key the PC keyboard does not have.
pc::Set1Key set1_key(std::string_view code, std::string_view key);

}  // namespace hosts::page
