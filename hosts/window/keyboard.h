// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The keyboard in three stages: the system's key (SDL scancode and keycode) →
// the PC keyboard's set-1 scan code → the key word the BIOS read gives for that
// scan code with the shift keys held → the machine's BIOS buffer and port 60h.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

#include "pc/bios_keyboard.h"

namespace hosts::window {

// Stage 1. Letters follow the user's layout: a key whose keycode is a letter gives
// that letter's scan code wherever it sits (the key labelled Y gives 15h on a
// QWERTZ keyboard too). Every other key goes by its position.
pc::Set1Key set1_key(SDL_Scancode scancode, SDL_Keycode keycode);

// Stage 2 looks at the shift keys and locks as SDL reports them; the word itself
// comes from the BIOS table (pc/bios_keyboard.h).
pc::ShiftState shift_state(std::uint16_t sdl_keymod);

// The host's own keys, which never reach the program: Alt+Enter and F11 toggle
// full screen.
bool is_fullscreen_toggle(SDL_Scancode scancode, bool alt_held);
// Ctrl+F12: the window's own key for a screenshot, never the program's.
bool is_screenshot_key(SDL_Scancode scancode, bool ctrl_held);

}  // namespace hosts::window
