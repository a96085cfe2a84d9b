// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every key of the PC keyboard in every state of Shift, Ctrl and Alt, as the
// window host and the terminal host reach it: the system's key through the
// window's keyboard, and the bytes a terminal sends for it through the terminal's
// parser. Both end at the one BIOS table, so both give the same word.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "hosts/terminal/key_parser.h"
#include "hosts/window/keyboard.h"
#include "pc/bios_keyboard.h"

namespace {

using hosts::terminal::InputEvent;
using hosts::terminal::KeyParser;
using pc::Set1Key;
using pc::ShiftState;

std::vector<Set1Key> every_pc_key() {
  std::vector<Set1Key> keys;
  for (int e0 = 0; e0 < 2; ++e0)
    for (int code = 1; code < 128; ++code)
      if (pc::is_pc_key({static_cast<std::uint8_t>(code), e0 == 1}))
        keys.push_back({static_cast<std::uint8_t>(code), e0 == 1});
  return keys;
}

std::vector<ShiftState> every_shift_state() {
  std::vector<ShiftState> states;
  for (int s = 0; s < 8; ++s) states.push_back(ShiftState{(s & 1) != 0, (s & 2) != 0, (s & 4) != 0});
  return states;
}

std::string name(Set1Key k, ShiftState s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%02X%s%s%s", k.extended ? "E0 " : "", k.code, s.shift ? " Shift" : "",
                s.ctrl ? " Ctrl" : "", s.alt ? " Alt" : "");
  return buf;
}

// ---- The window's way ------------------------------------------------------------

// The SDL scancode of the key, with the keycode a US layout gives letters.
std::optional<std::uint16_t> window_word(Set1Key key, ShiftState s) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const auto scancode = static_cast<SDL_Scancode>(sc);
    const SDL_Keycode keycode = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z
                                    ? static_cast<SDL_Keycode>(SDLK_a + (scancode - SDL_SCANCODE_A))
                                    : SDLK_UNKNOWN;
    if (!(hosts::window::set1_key(scancode, keycode) == key)) continue;
    std::uint16_t mod = 0;
    if (s.shift) mod |= KMOD_LSHIFT;
    if (s.ctrl) mod |= KMOD_LCTRL;
    if (s.alt) mod |= KMOD_LALT;
    return pc::bios_key_word(hosts::window::set1_key(scancode, keycode), hosts::window::shift_state(mod));
  }
  return std::nullopt;
}

// ---- The terminal's way ----------------------------------------------------------

// The character the key types unshifted (its plain word's low byte), for the keys
// of the main block that type one.
int plain_character(Set1Key key) {
  if (key.extended) return 0;
  const int ch = pc::bios_key_word(key, {}) & 0xFF;
  // The keypad's * + - type theirs too, but terminals give those their own codes.
  if (key.code == pc::scan::kKeypadMultiply || key.code == pc::scan::kKeypadMinus || key.code == pc::scan::kKeypadPlus)
    return 0;
  if (key.code >= pc::scan::kHome && key.code <= pc::scan::kDelete) return 0;
  return ch >= 0x20 && ch < 0x7F ? ch : 0;
}

// What a terminal that reports every key sends for a press of `key` with `s`:
// "CSI number ; modifiers u", or the legacy forms it keeps for the cursor and
// function keys.
std::optional<std::string> full_report_bytes(Set1Key key, ShiftState s) {
  const int mods = 1 + (s.shift ? 1 : 0) + (s.alt ? 2 : 0) + (s.ctrl ? 4 : 0);
  const std::string m = std::to_string(mods);
  const auto u = [&](int number) { return "\x1b[" + std::to_string(number) + ";" + m + "u"; };
  const auto tilde = [&](int number) { return "\x1b[" + std::to_string(number) + ";" + m + "~"; };
  const auto letter = [&](char final_byte) { return "\x1b[1;" + m + final_byte; };
  namespace scan = pc::scan;
  if (const int ch = plain_character(key); ch != 0) return u(ch);
  if (!key.extended) {
    switch (key.code) {
      case scan::kEscape: return u(27);
      case scan::kBackspace: return u(127);
      case scan::kTab: return u(9);
      case scan::kEnter: return u(13);
      case scan::kCtrl: return u(57442);
      case scan::kLeftShift: return u(57441);
      case scan::kRightShift: return u(57447);
      case scan::kKeypadMultiply: return u(57411);
      case scan::kAlt: return u(57443);
      case scan::kCapsLock: return u(57358);
      case scan::kNumLock: return u(57360);
      case scan::kScrollLock: return u(57359);
      case scan::kKeypadMinus: return u(57412);
      case scan::kKeypadPlus: return u(57413);
      case 0x3B: return letter('P');
      case 0x3C: return letter('Q');
      case 0x3D: return tilde(13);
      case 0x3E: return letter('S');
      case 0x3F: return tilde(15);
      case 0x40: return tilde(17);
      case 0x41: return tilde(18);
      case 0x42: return tilde(19);
      case 0x43: return tilde(20);
      case 0x44: return tilde(21);
      case scan::kF11: return tilde(23);
      case scan::kF12: return tilde(24);
      default: break;
    }
    // The keypad with Num Lock off: its cursor keys, and with Shift its digits
    // (the display system turns Shift over, as the PC does).
    static constexpr struct {
      std::uint8_t code;
      int digit, cursor;
    } kKeypad[] = {{0x47, 57406, 57423}, {0x48, 57407, 57419}, {0x49, 57408, 57421}, {0x4B, 57403, 57417},
                   {0x4C, 57404, 57427}, {0x4D, 57405, 57418}, {0x4F, 57400, 57424}, {0x50, 57401, 57420},
                   {0x51, 57402, 57422}, {0x52, 57399, 57425}, {0x53, 57409, 57426}};
    for (const auto& k : kKeypad)
      if (k.code == key.code) {
        ShiftState without = s;
        without.shift = false;
        const int mods_without = 1 + (without.alt ? 2 : 0) + (without.ctrl ? 4 : 0);
        return "\x1b[" + std::to_string(s.shift ? k.digit : k.cursor) + ";" + std::to_string(mods_without) + "u";
      }
    return std::nullopt;
  }
  switch (key.code) {
    case scan::kEnter: return u(57414);
    case scan::kCtrl: return u(57448);
    case scan::kSlash: return u(57410);
    case scan::kKeypadMultiply: return u(57361);
    case scan::kAlt: return u(57449);
    case scan::kHome: return letter('H');
    case scan::kUp: return letter('A');
    case scan::kPageUp: return tilde(5);
    case scan::kLeft: return letter('D');
    case scan::kRight: return letter('C');
    case scan::kEnd: return letter('F');
    case scan::kDown: return letter('B');
    case scan::kPageDown: return tilde(6);
    case scan::kInsert: return tilde(2);
    case scan::kDelete: return tilde(3);
    case scan::kLeftSystem: return u(57444);
    case scan::kRightSystem: return u(57450);
    case scan::kMenu: return u(57363);
    default: return std::nullopt;
  }
}

// What a terminal of the older kind sends, where it has a form for the key.
std::optional<std::string> legacy_bytes(Set1Key key, ShiftState s) {
  if (const int ch = plain_character(key); ch != 0) {
    const int shifted = pc::bios_key_word(key, ShiftState{true}) & 0xFF;
    const char typed = static_cast<char>(s.shift ? shifted : ch);
    if (s.ctrl) {
      // Control characters: letters, and the few other keys that give one.
      int control = -1;
      if (typed >= 'a' && typed <= 'z' && !s.shift) control = typed - 'a' + 1;
      // NUL: Ctrl+Space sends it, and so do Ctrl+2 and Ctrl+@, which a terminal
      // cannot tell from it; it is read as Ctrl+Space.
      if (key.code == pc::scan::kSpace && !s.shift) control = 0;
      if (key.code == pc::scan::kBackslash && !s.shift) control = 0x1C;
      if (key.code == pc::scan::kRightBracket && !s.shift) control = 0x1D;
      if (control < 0 || control == 0x03 || control == 0x1A) return std::nullopt;  // Ctrl+C, Ctrl+Z: the host's
      // Ctrl+H, I, J and M send what Backspace, Tab, Ctrl+Enter and Enter send.
      if (control == 0x08 || control == 0x09 || control == 0x0A || control == 0x0D) return std::nullopt;
      if (s.alt) return std::nullopt;
      return std::string(1, static_cast<char>(control));
    }
    // Alt with '[' or 'O' would start a sequence.
    if (s.alt)
      return typed == '[' || typed == 'O' ? std::nullopt : std::optional<std::string>("\x1b" + std::string(1, typed));
    return std::string(1, typed);
  }
  if (key.extended && !s.shift && !s.ctrl && !s.alt && key.code == pc::scan::kEnter) return "\x1bOM";
  if (key.extended || (key.code >= 0x3B && key.code <= 0x44) || key.code == pc::scan::kF11 ||
      key.code == pc::scan::kF12) {
    // xterm's cursor and function keys take the same modifier numbers.
    std::optional<std::string> full = full_report_bytes(key, s);
    if (!full || full->back() == 'u') return std::nullopt;
    return full;
  }
  if (key.code == pc::scan::kEnter && !s.ctrl && !s.alt && !s.shift) return "\r";
  if (key.code == pc::scan::kTab && !s.ctrl && !s.alt) return s.shift ? "\x1b[Z" : "\t";
  if (key.code == pc::scan::kBackspace && !s.ctrl && !s.alt && !s.shift) return "\x7f";
  return std::nullopt;
}

std::optional<hosts::terminal::PcKey> terminal_key(const std::string& bytes, bool full) {
  KeyParser p;
  p.set_full_key_reports(full);
  std::vector<InputEvent> events;
  p.feed(bytes, events);
  p.expire(events);
  if (events.size() != 1 || events[0].kind != InputEvent::Kind::Key) return std::nullopt;
  return events[0].key;
}

// The key beside left Shift on ISO keyboards types what the backslash key types:
// a terminal cannot tell the two apart.
bool terminal_cannot_tell(Set1Key key) { return key == Set1Key{pc::scan::kIsoBackslash, false}; }

// Ctrl+C and Ctrl+Z break off and suspend the program in a terminal.
bool is_the_hosts(Set1Key key, ShiftState s) {
  const bool c_or_z = key == Set1Key{pc::letter_scan_code('c'), false} || key == Set1Key{pc::scan::kZ, false};
  return c_or_z && s.ctrl && !s.alt;
}

TEST(KeyPaths, EveryKeyInEveryStateGivesTheSameWordInTheWindowAndInTheTerminal) {
  int compared = 0;
  for (const Set1Key key : every_pc_key())
    for (const ShiftState s : every_shift_state()) {
      const std::string what = name(key, s);
      const std::optional<std::uint16_t> window = window_word(key, s);
      ASSERT_TRUE(window.has_value()) << what << ": no system key gives it";
      if (terminal_cannot_tell(key) || is_the_hosts(key, s)) continue;
      const std::optional<std::string> bytes = full_report_bytes(key, s);
      ASSERT_TRUE(bytes.has_value()) << what << ": no terminal form";
      const auto got = terminal_key(*bytes, true);
      ASSERT_TRUE(got.has_value()) << what << ": the terminal's parser gave no key";
      EXPECT_EQ(got->scan_code, key.code) << what;
      EXPECT_EQ(got->key_word, *window) << what;
      ++compared;
    }
  EXPECT_GT(compared, 0);
}

TEST(KeyPaths, TheOlderTerminalFormsGiveTheWindowsWordsWhereTheyExist) {
  for (const Set1Key key : every_pc_key())
    for (const ShiftState s : every_shift_state()) {
      if (terminal_cannot_tell(key)) continue;
      const std::optional<std::string> bytes = legacy_bytes(key, s);
      if (!bytes) continue;
      const std::string what = name(key, s);
      const auto got = terminal_key(*bytes, false);
      ASSERT_TRUE(got.has_value()) << what;
      EXPECT_EQ(got->scan_code, key.code) << what;
      EXPECT_EQ(got->key_word, *window_word(key, s)) << what;
    }
}

}  // namespace
