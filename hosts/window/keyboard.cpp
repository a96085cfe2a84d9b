// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/window/keyboard.h"

#include <SDL_keyboard.h>

namespace hosts::window {

namespace {

// The key by position: the PC key that sits where this one does on a US keyboard.
pc::Set1Key by_position(SDL_Scancode sc) {
  // The first value is the scan code, the second whether the E0h prefix goes with it. Two keys can
  // share a code and differ in the flag alone: 1Ch is Return without it and keypad Enter with it.
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return {0x01, false};
    // For 1 to 9 the code is the digit plus one; 0 sits after 9 on the keyboard and so gets 0Bh,
    // not 01h.
    case SDL_SCANCODE_1: return {0x02, false};
    case SDL_SCANCODE_2: return {0x03, false};
    case SDL_SCANCODE_3: return {0x04, false};
    case SDL_SCANCODE_4: return {0x05, false};
    case SDL_SCANCODE_5: return {0x06, false};
    case SDL_SCANCODE_6: return {0x07, false};
    case SDL_SCANCODE_7: return {0x08, false};
    case SDL_SCANCODE_8: return {0x09, false};
    case SDL_SCANCODE_9: return {0x0A, false};
    case SDL_SCANCODE_0: return {0x0B, false};
    case SDL_SCANCODE_MINUS: return {0x0C, false};
    case SDL_SCANCODE_EQUALS: return {0x0D, false};
    case SDL_SCANCODE_BACKSPACE: return {0x0E, false};
    case SDL_SCANCODE_TAB: return {0x0F, false};
    // The letter cases serve keys whose keycode is outside a to z, as on a Cyrillic layout;
    // set1_key handles the others before coming here.
    case SDL_SCANCODE_Q: return {0x10, false};
    case SDL_SCANCODE_W: return {0x11, false};
    case SDL_SCANCODE_E: return {0x12, false};
    case SDL_SCANCODE_R: return {0x13, false};
    case SDL_SCANCODE_T: return {0x14, false};
    case SDL_SCANCODE_Y: return {0x15, false};
    case SDL_SCANCODE_U: return {0x16, false};
    case SDL_SCANCODE_I: return {0x17, false};
    case SDL_SCANCODE_O: return {0x18, false};
    case SDL_SCANCODE_P: return {0x19, false};
    case SDL_SCANCODE_LEFTBRACKET: return {0x1A, false};
    case SDL_SCANCODE_RIGHTBRACKET: return {0x1B, false};
    case SDL_SCANCODE_RETURN: return {0x1C, false};
    case SDL_SCANCODE_LCTRL: return {0x1D, false};
    case SDL_SCANCODE_A: return {0x1E, false};
    case SDL_SCANCODE_S: return {0x1F, false};
    case SDL_SCANCODE_D: return {0x20, false};
    case SDL_SCANCODE_F: return {0x21, false};
    case SDL_SCANCODE_G: return {0x22, false};
    case SDL_SCANCODE_H: return {0x23, false};
    case SDL_SCANCODE_J: return {0x24, false};
    case SDL_SCANCODE_K: return {0x25, false};
    case SDL_SCANCODE_L: return {0x26, false};
    case SDL_SCANCODE_SEMICOLON: return {0x27, false};
    case SDL_SCANCODE_APOSTROPHE: return {0x28, false};
    case SDL_SCANCODE_GRAVE: return {0x29, false};
    case SDL_SCANCODE_LSHIFT: return {0x2A, false};
    // NOLINTNEXTLINE(bugprone-branch-clone): two system keys, one PC key
    case SDL_SCANCODE_BACKSLASH: return {0x2B, false};
    case SDL_SCANCODE_NONUSHASH: return {0x2B, false};  // the ISO key beside Enter is the PC's backslash key
    case SDL_SCANCODE_Z: return {0x2C, false};
    case SDL_SCANCODE_X: return {0x2D, false};
    case SDL_SCANCODE_C: return {0x2E, false};
    case SDL_SCANCODE_V: return {0x2F, false};
    case SDL_SCANCODE_B: return {0x30, false};
    case SDL_SCANCODE_N: return {0x31, false};
    case SDL_SCANCODE_M: return {0x32, false};
    case SDL_SCANCODE_COMMA: return {0x33, false};
    case SDL_SCANCODE_PERIOD: return {0x34, false};
    case SDL_SCANCODE_SLASH: return {0x35, false};
    case SDL_SCANCODE_RSHIFT: return {0x36, false};
    // Shares 37h with Print Screen below, which has the prefix.
    case SDL_SCANCODE_KP_MULTIPLY: return {0x37, false};
    case SDL_SCANCODE_LALT: return {0x38, false};
    case SDL_SCANCODE_SPACE: return {0x39, false};
    case SDL_SCANCODE_CAPSLOCK: return {0x3A, false};
    // F1 to F10 run from 3Bh to 44h without a gap; F11 and F12 stand apart at 57h and 58h.
    case SDL_SCANCODE_F1: return {0x3B, false};
    case SDL_SCANCODE_F2: return {0x3C, false};
    case SDL_SCANCODE_F3: return {0x3D, false};
    case SDL_SCANCODE_F4: return {0x3E, false};
    case SDL_SCANCODE_F5: return {0x3F, false};
    case SDL_SCANCODE_F6: return {0x40, false};
    case SDL_SCANCODE_F7: return {0x41, false};
    case SDL_SCANCODE_F8: return {0x42, false};
    case SDL_SCANCODE_F9: return {0x43, false};
    case SDL_SCANCODE_F10: return {0x44, false};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {0x45, false};
    case SDL_SCANCODE_SCROLLLOCK: return {0x46, false};
    // The keypad is numbered row by row from the top, with minus (4Ah) and plus (4Eh) ending the
    // first two rows. Num Lock makes no difference to the code; it travels separately, in the
    // shift state.
    case SDL_SCANCODE_KP_7: return {0x47, false};
    case SDL_SCANCODE_KP_8: return {0x48, false};
    case SDL_SCANCODE_KP_9: return {0x49, false};
    case SDL_SCANCODE_KP_MINUS: return {0x4A, false};
    case SDL_SCANCODE_KP_4: return {0x4B, false};
    case SDL_SCANCODE_KP_5: return {0x4C, false};
    case SDL_SCANCODE_KP_6: return {0x4D, false};
    case SDL_SCANCODE_KP_PLUS: return {0x4E, false};
    case SDL_SCANCODE_KP_1: return {0x4F, false};
    case SDL_SCANCODE_KP_2: return {0x50, false};
    case SDL_SCANCODE_KP_3: return {0x51, false};
    case SDL_SCANCODE_KP_0: return {0x52, false};
    case SDL_SCANCODE_KP_PERIOD: return {0x53, false};
    case SDL_SCANCODE_NONUSBACKSLASH: return {0x56, false};  // the ISO key beside left Shift
    case SDL_SCANCODE_F11: return {0x57, false};
    case SDL_SCANCODE_F12: return {0x58, false};
    // The grey keys, sent with an E0h prefix.
    case SDL_SCANCODE_KP_ENTER: return {0x1C, true};
    // Right Ctrl and right Alt have the codes of the left ones, so dropping the flag would make
    // the two sides one key.
    case SDL_SCANCODE_RCTRL: return {0x1D, true};
    case SDL_SCANCODE_KP_DIVIDE: return {0x35, true};
    case SDL_SCANCODE_PRINTSCREEN: return {0x37, true};
    case SDL_SCANCODE_RALT: return {0x38, true};
    // The separate cursor and editing keys repeat the keypad's codes with the prefix: Home is 47h
    // like keypad 7, Delete 53h like the keypad's period.
    case SDL_SCANCODE_HOME: return {0x47, true};
    case SDL_SCANCODE_UP: return {0x48, true};
    case SDL_SCANCODE_PAGEUP: return {0x49, true};
    case SDL_SCANCODE_LEFT: return {0x4B, true};
    case SDL_SCANCODE_RIGHT: return {0x4D, true};
    case SDL_SCANCODE_END: return {0x4F, true};
    case SDL_SCANCODE_DOWN: return {0x50, true};
    case SDL_SCANCODE_PAGEDOWN: return {0x51, true};
    case SDL_SCANCODE_INSERT: return {0x52, true};
    case SDL_SCANCODE_DELETE: return {0x53, true};
    case SDL_SCANCODE_LGUI: return {0x5B, true};
    case SDL_SCANCODE_RGUI: return {0x5C, true};
    case SDL_SCANCODE_APPLICATION: return {0x5D, true};
    // A key with no case above, Pause among them, gives a default Set1Key.
    default: return {};
  }
}

}  // namespace

pc::Set1Key set1_key(SDL_Scancode scancode, SDL_Keycode keycode) {
  // SDL's letter keycodes are lower-case ASCII even with Shift held, so this range takes capitals
  // too and the cast to char loses nothing. On an AZERTY keyboard the key in the US Q position has
  // keycode a and gives 1Eh, not 10h. An accented letter falls outside the range and goes by
  // position: the German ä key gives 28h, the US apostrophe.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return {pc::letter_scan_code(static_cast<char>(keycode)), false};
  return by_position(scancode);
}

pc::ShiftState shift_state(std::uint16_t mod) {
  pc::ShiftState s{};
  // Each of the Shift, Ctrl and Alt masks joins a left and a right bit, hence the test against
  // zero and not for equality with the mask. Left Ctrl alone sets 40h of the C0h in KMOD_CTRL and
  // still counts.
  s.shift = (mod & KMOD_SHIFT) != 0;
  s.ctrl = (mod & KMOD_CTRL) != 0;
  s.alt = (mod & KMOD_ALT) != 0;
  // For the locks SDL's bit tells that the lock is on, not that its key is down.
  s.caps_lock = (mod & KMOD_CAPS) != 0;
  s.num_lock = (mod & KMOD_NUM) != 0;
  return s;
}

bool is_fullscreen_toggle(SDL_Scancode scancode, bool alt_held) {
  // F11 counts with or without Alt, so its scan code in the table above does not reach the program
  // from the window.
  if (scancode == SDL_SCANCODE_F11) return true;
  // Goes by scancode, so the layout plays no part. Either Enter key will do, and without Alt both
  // go on to the program.
  return alt_held && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);
}

// F12 without Ctrl is left to the program, as 58h.
bool is_screenshot_key(SDL_Scancode scancode, bool ctrl_held) { return ctrl_held && scancode == SDL_SCANCODE_F12; }

}  // namespace hosts::window
