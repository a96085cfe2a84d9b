// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The PC keyboard as the BIOS reads it: every key by its set-1 scan code, and
// the key word the standard read (interrupt 16h, function 0) gives for it with
// the shift keys held. Both hosts reduce what their system reports to a key and
// a shift state and look the word up here; the programs name keys by these
// scan codes.
#pragma once

#include <cstdint>
#include <optional>

// Set-1 make codes. A grey key (cursor block, keypad Enter and /, right Ctrl
// and Alt) sends an E0h prefix and the code of its keypad or main-block twin.
namespace pc::scan {
constexpr std::uint8_t kEscape = 0x01;
constexpr std::uint8_t kDigit1 = 0x02;  // 1..9 are 02h..0Ah, 0 is 0Bh
constexpr std::uint8_t kDigit2 = 0x03;
constexpr std::uint8_t kDigit3 = 0x04;
constexpr std::uint8_t kDigit4 = 0x05;
constexpr std::uint8_t kDigit5 = 0x06;
constexpr std::uint8_t kDigit6 = 0x07;
constexpr std::uint8_t kDigit9 = 0x0A;
constexpr std::uint8_t kDigit0 = 0x0B;
constexpr std::uint8_t kMinus = 0x0C;
constexpr std::uint8_t kEquals = 0x0D;
constexpr std::uint8_t kBackspace = 0x0E;
constexpr std::uint8_t kTab = 0x0F;
constexpr std::uint8_t kQ = 0x10;
constexpr std::uint8_t kY = 0x15;
constexpr std::uint8_t kLeftBracket = 0x1A;
constexpr std::uint8_t kRightBracket = 0x1B;
constexpr std::uint8_t kEnter = 0x1C;  // with E0h: keypad Enter
constexpr std::uint8_t kCtrl = 0x1D;  // with E0h: right Ctrl
constexpr std::uint8_t kA = 0x1E;
constexpr std::uint8_t kSemicolon = 0x27;
constexpr std::uint8_t kApostrophe = 0x28;
constexpr std::uint8_t kBackquote = 0x29;
constexpr std::uint8_t kLeftShift = 0x2A;
constexpr std::uint8_t kBackslash = 0x2B;
constexpr std::uint8_t kZ = 0x2C;
constexpr std::uint8_t kN = 0x31;
constexpr std::uint8_t kComma = 0x33;
constexpr std::uint8_t kPeriod = 0x34;
constexpr std::uint8_t kSlash = 0x35;  // with E0h: keypad /
constexpr std::uint8_t kRightShift = 0x36;
constexpr std::uint8_t kKeypadMultiply = 0x37;  // with E0h: Print Screen
constexpr std::uint8_t kAlt = 0x38;  // with E0h: right Alt
constexpr std::uint8_t kSpace = 0x39;
constexpr std::uint8_t kCapsLock = 0x3A;
constexpr std::uint8_t kF1 = 0x3B;  // F1..F10 are 3Bh..44h
constexpr std::uint8_t kF2 = 0x3C;
constexpr std::uint8_t kF10 = 0x44;
constexpr std::uint8_t kNumLock = 0x45;
constexpr std::uint8_t kScrollLock = 0x46;
// The keypad; with E0h, the grey cursor block's key of the same name.
constexpr std::uint8_t kHome = 0x47;  // keypad 7
constexpr std::uint8_t kUp = 0x48;  // keypad 8
constexpr std::uint8_t kPageUp = 0x49;  // keypad 9
constexpr std::uint8_t kKeypadMinus = 0x4A;
constexpr std::uint8_t kLeft = 0x4B;  // keypad 4
constexpr std::uint8_t kKeypad5 = 0x4C;
constexpr std::uint8_t kRight = 0x4D;  // keypad 6
constexpr std::uint8_t kKeypadPlus = 0x4E;
constexpr std::uint8_t kEnd = 0x4F;  // keypad 1
constexpr std::uint8_t kDown = 0x50;  // keypad 2
constexpr std::uint8_t kPageDown = 0x51;  // keypad 3
constexpr std::uint8_t kInsert = 0x52;  // keypad 0
constexpr std::uint8_t kDelete = 0x53;  // keypad .
constexpr std::uint8_t kIsoBackslash = 0x56;  // the key beside left Shift on ISO keyboards
constexpr std::uint8_t kF11 = 0x57;
constexpr std::uint8_t kF12 = 0x58;
constexpr std::uint8_t kLeftSystem = 0x5B;  // E0h only: the system keys
constexpr std::uint8_t kRightSystem = 0x5C;
constexpr std::uint8_t kMenu = 0x5D;
}  // namespace pc::scan

namespace pc {

// A key of the PC keyboard: its make code (1..127; 0 for a key the PC keyboard
// does not have) and whether it is a grey key that sends E0h first.
struct Set1Key {
  std::uint8_t code = 0;
  bool extended = false;
  friend bool operator==(const Set1Key&, const Set1Key&) = default;
};

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The key word of the standard read for `key` pressed with `shifts` (scan code
// in the high byte, character in the low byte); 0 when that read gives no key:
// the shift keys themselves, a combination the BIOS has no word for (Ctrl+1,
// Alt+Escape), and the keys and combinations only the enhanced read reports
// (F11, F12, Alt or Ctrl with most grey keys). The BIOS looks at Alt first, then
// Ctrl, then Shift; Caps Lock turns Shift over for letters, Num Lock for the
// keypad's digits.
std::uint16_t bios_key_word(Set1Key key, ShiftState shifts);

// Whether the table knows the key (a key with no word in any state included).
bool is_pc_key(Set1Key key);

// The make code of letter a..z (either case); 0 for any other character.
std::uint8_t letter_scan_code(char letter);

// Which key of a US keyboard's main block types the ASCII character c
// (20h..7Eh), and whether it takes Shift; nothing for other characters.
struct TypedBy {
  std::uint8_t scan_code = 0;
  bool shifted = false;
};
std::optional<TypedBy> key_for_ascii(char c);

// The BIOS keyboard services.
bool bios_key_ready();  // does not wait
std::uint16_t bios_read_key();  // waits; scan code high, character low
// The keyboard controller's data port: bit 7 set when the last code from the
// keyboard was a key release.
std::uint8_t read_port_60();

}  // namespace pc
