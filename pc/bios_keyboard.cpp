// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/bios_keyboard.h"

#include <array>
#include <cstddef>

#include "pc/machine.h"

namespace pc {

namespace {

enum class Kind : std::uint8_t {
  Plain,  // the four columns as they stand
  Letter,  // Caps Lock turns Shift over
  Keypad,  // Num Lock turns Shift over: the digit, or the cursor key
};
using enum Kind;

struct KeyRow {
  const char* name;
  std::uint8_t code;
  bool extended;  // sent after E0h
  std::uint16_t normal, shift, ctrl, alt;
  Kind kind;
};

// The standard read's words for every key of the 101/102-key keyboard: the
// 83-key layout's words, the grey keys as the standard read passes them on (as
// their keypad or main-block twins' plain forms, or not at all), and zeros where
// that read gives no key.
// clang-format off
constexpr KeyRow kKeys[] = {
    // name               code  E0     normal  shift   ctrl    alt     kind
    {"Escape",            0x01, false, 0x011B, 0x011B, 0x011B, 0x0000, Plain},
    {"1",                 0x02, false, 0x0231, 0x0221, 0x0000, 0x7800, Plain},
    {"2",                 0x03, false, 0x0332, 0x0340, 0x0300, 0x7900, Plain},
    {"3",                 0x04, false, 0x0433, 0x0423, 0x0000, 0x7A00, Plain},
    {"4",                 0x05, false, 0x0534, 0x0524, 0x0000, 0x7B00, Plain},
    {"5",                 0x06, false, 0x0635, 0x0625, 0x0000, 0x7C00, Plain},
    {"6",                 0x07, false, 0x0736, 0x075E, 0x071E, 0x7D00, Plain},
    {"7",                 0x08, false, 0x0837, 0x0826, 0x0000, 0x7E00, Plain},
    {"8",                 0x09, false, 0x0938, 0x092A, 0x0000, 0x7F00, Plain},
    {"9",                 0x0A, false, 0x0A39, 0x0A28, 0x0000, 0x8000, Plain},
    {"0",                 0x0B, false, 0x0B30, 0x0B29, 0x0000, 0x8100, Plain},
    {"-",                 0x0C, false, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, Plain},
    {"=",                 0x0D, false, 0x0D3D, 0x0D2B, 0x0000, 0x8300, Plain},
    {"Backspace",         0x0E, false, 0x0E08, 0x0E08, 0x0E7F, 0x0000, Plain},
    {"Tab",               0x0F, false, 0x0F09, 0x0F00, 0x0000, 0x0000, Plain},
    {"Q",                 0x10, false, 0x1071, 0x1051, 0x1011, 0x1000, Letter},
    {"W",                 0x11, false, 0x1177, 0x1157, 0x1117, 0x1100, Letter},
    {"E",                 0x12, false, 0x1265, 0x1245, 0x1205, 0x1200, Letter},
    {"R",                 0x13, false, 0x1372, 0x1352, 0x1312, 0x1300, Letter},
    {"T",                 0x14, false, 0x1474, 0x1454, 0x1414, 0x1400, Letter},
    {"Y",                 0x15, false, 0x1579, 0x1559, 0x1519, 0x1500, Letter},
    {"U",                 0x16, false, 0x1675, 0x1655, 0x1615, 0x1600, Letter},
    {"I",                 0x17, false, 0x1769, 0x1749, 0x1709, 0x1700, Letter},
    {"O",                 0x18, false, 0x186F, 0x184F, 0x180F, 0x1800, Letter},
    {"P",                 0x19, false, 0x1970, 0x1950, 0x1910, 0x1900, Letter},
    {"[",                 0x1A, false, 0x1A5B, 0x1A7B, 0x1A1B, 0x0000, Plain},
    {"]",                 0x1B, false, 0x1B5D, 0x1B7D, 0x1B1D, 0x0000, Plain},
    {"Enter",             0x1C, false, 0x1C0D, 0x1C0D, 0x1C0A, 0x0000, Plain},
    {"left Ctrl",         0x1D, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"A",                 0x1E, false, 0x1E61, 0x1E41, 0x1E01, 0x1E00, Letter},
    {"S",                 0x1F, false, 0x1F73, 0x1F53, 0x1F13, 0x1F00, Letter},
    {"D",                 0x20, false, 0x2064, 0x2044, 0x2004, 0x2000, Letter},
    {"F",                 0x21, false, 0x2166, 0x2146, 0x2106, 0x2100, Letter},
    {"G",                 0x22, false, 0x2267, 0x2247, 0x2207, 0x2200, Letter},
    {"H",                 0x23, false, 0x2368, 0x2348, 0x2308, 0x2300, Letter},
    {"J",                 0x24, false, 0x246A, 0x244A, 0x240A, 0x2400, Letter},
    {"K",                 0x25, false, 0x256B, 0x254B, 0x250B, 0x2500, Letter},
    {"L",                 0x26, false, 0x266C, 0x264C, 0x260C, 0x2600, Letter},
    {";",                 0x27, false, 0x273B, 0x273A, 0x0000, 0x0000, Plain},
    {"'",                 0x28, false, 0x2827, 0x2822, 0x0000, 0x0000, Plain},
    {"`",                 0x29, false, 0x2960, 0x297E, 0x0000, 0x0000, Plain},
    {"left Shift",        0x2A, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"\\",                0x2B, false, 0x2B5C, 0x2B7C, 0x2B1C, 0x0000, Plain},
    {"Z",                 0x2C, false, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00, Letter},
    {"X",                 0x2D, false, 0x2D78, 0x2D58, 0x2D18, 0x2D00, Letter},
    {"C",                 0x2E, false, 0x2E63, 0x2E43, 0x2E03, 0x2E00, Letter},
    {"V",                 0x2F, false, 0x2F76, 0x2F56, 0x2F16, 0x2F00, Letter},
    {"B",                 0x30, false, 0x3062, 0x3042, 0x3002, 0x3000, Letter},
    {"N",                 0x31, false, 0x316E, 0x314E, 0x310E, 0x3100, Letter},
    {"M",                 0x32, false, 0x326D, 0x324D, 0x320D, 0x3200, Letter},
    {",",                 0x33, false, 0x332C, 0x333C, 0x0000, 0x0000, Plain},
    {".",                 0x34, false, 0x342E, 0x343E, 0x0000, 0x0000, Plain},
    {"/",                 0x35, false, 0x352F, 0x353F, 0x0000, 0x0000, Plain},
    {"right Shift",       0x36, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"keypad *",          0x37, false, 0x372A, 0x372A, 0x0000, 0x0000, Plain},
    {"left Alt",          0x38, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"Space",             0x39, false, 0x3920, 0x3920, 0x3920, 0x3920, Plain},
    {"Caps Lock",         0x3A, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"F1",                0x3B, false, 0x3B00, 0x5400, 0x5E00, 0x6800, Plain},
    {"F2",                0x3C, false, 0x3C00, 0x5500, 0x5F00, 0x6900, Plain},
    {"F3",                0x3D, false, 0x3D00, 0x5600, 0x6000, 0x6A00, Plain},
    {"F4",                0x3E, false, 0x3E00, 0x5700, 0x6100, 0x6B00, Plain},
    {"F5",                0x3F, false, 0x3F00, 0x5800, 0x6200, 0x6C00, Plain},
    {"F6",                0x40, false, 0x4000, 0x5900, 0x6300, 0x6D00, Plain},
    {"F7",                0x41, false, 0x4100, 0x5A00, 0x6400, 0x6E00, Plain},
    {"F8",                0x42, false, 0x4200, 0x5B00, 0x6500, 0x6F00, Plain},
    {"F9",                0x43, false, 0x4300, 0x5C00, 0x6600, 0x7000, Plain},
    {"F10",               0x44, false, 0x4400, 0x5D00, 0x6700, 0x7100, Plain},
    {"Num Lock",          0x45, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"Scroll Lock",       0x46, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"keypad 7 Home",     0x47, false, 0x4700, 0x4737, 0x7700, 0x0000, Keypad},
    {"keypad 8 Up",       0x48, false, 0x4800, 0x4838, 0x0000, 0x0000, Keypad},
    {"keypad 9 PgUp",     0x49, false, 0x4900, 0x4939, 0x8400, 0x0000, Keypad},
    {"keypad -",          0x4A, false, 0x4A2D, 0x4A2D, 0x0000, 0x0000, Plain},
    {"keypad 4 Left",     0x4B, false, 0x4B00, 0x4B34, 0x7300, 0x0000, Keypad},
    {"keypad 5",          0x4C, false, 0x0000, 0x4C35, 0x0000, 0x0000, Keypad},
    {"keypad 6 Right",    0x4D, false, 0x4D00, 0x4D36, 0x7400, 0x0000, Keypad},
    {"keypad +",          0x4E, false, 0x4E2B, 0x4E2B, 0x0000, 0x0000, Plain},
    {"keypad 1 End",      0x4F, false, 0x4F00, 0x4F31, 0x7500, 0x0000, Keypad},
    {"keypad 2 Down",     0x50, false, 0x5000, 0x5032, 0x0000, 0x0000, Keypad},
    {"keypad 3 PgDn",     0x51, false, 0x5100, 0x5133, 0x7600, 0x0000, Keypad},
    {"keypad 0 Ins",      0x52, false, 0x5200, 0x5230, 0x0000, 0x0000, Keypad},
    {"keypad . Del",      0x53, false, 0x5300, 0x532E, 0x0000, 0x0000, Keypad},
    {"ISO \\",            0x56, false, 0x565C, 0x567C, 0x0000, 0x0000, Plain},
    {"F11",               0x57, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"F12",               0x58, false, 0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"keypad Enter",      0x1C, true,  0x1C0D, 0x1C0D, 0x1C0A, 0x0000, Plain},
    {"right Ctrl",        0x1D, true,  0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"keypad /",          0x35, true,  0x352F, 0x352F, 0x0000, 0x0000, Plain},
    {"Print Screen",      0x37, true,  0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"right Alt",         0x38, true,  0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"Home",              0x47, true,  0x4700, 0x4700, 0x7700, 0x0000, Plain},
    {"Up",                0x48, true,  0x4800, 0x4800, 0x0000, 0x0000, Plain},
    {"Page Up",           0x49, true,  0x4900, 0x4900, 0x8400, 0x0000, Plain},
    {"Left",              0x4B, true,  0x4B00, 0x4B00, 0x7300, 0x0000, Plain},
    {"Right",             0x4D, true,  0x4D00, 0x4D00, 0x7400, 0x0000, Plain},
    {"End",               0x4F, true,  0x4F00, 0x4F00, 0x7500, 0x0000, Plain},
    {"Down",              0x50, true,  0x5000, 0x5000, 0x0000, 0x0000, Plain},
    {"Page Down",         0x51, true,  0x5100, 0x5100, 0x7600, 0x0000, Plain},
    {"Insert",            0x52, true,  0x5200, 0x5200, 0x0000, 0x0000, Plain},
    {"Delete",            0x53, true,  0x5300, 0x5300, 0x0000, 0x0000, Plain},
    {"left system",       0x5B, true,  0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"right system",      0x5C, true,  0x0000, 0x0000, 0x0000, 0x0000, Plain},
    {"Menu",              0x5D, true,  0x0000, 0x0000, 0x0000, 0x0000, Plain},
};
// clang-format on

// Row of each key, by E0h and make code; -1 where there is none.
struct Index {
  std::array<std::array<std::int16_t, 128>, 2> row{};
};

constexpr Index make_index() {
  Index ix{};
  for (auto& half : ix.row) half.fill(-1);
  for (std::size_t i = 0; i < std::size(kKeys); ++i)
    ix.row[kKeys[i].extended ? 1 : 0][kKeys[i].code & 0x7F] = static_cast<std::int16_t>(i);
  return ix;
}

constexpr Index kIndex = make_index();

const KeyRow* find(Set1Key key) {
  if (key.code == 0 || key.code > 0x7F) return nullptr;
  const std::int16_t i = kIndex.row[key.extended ? 1 : 0][key.code];
  return i < 0 ? nullptr : &kKeys[static_cast<std::size_t>(i)];
}

}  // namespace

std::uint16_t bios_key_word(Set1Key key, ShiftState shifts) {
  const KeyRow* r = find(key);
  if (r == nullptr) return 0;
  if (shifts.alt) return r->alt;
  if (shifts.ctrl) return r->ctrl;
  bool shifted = shifts.shift;
  if (r->kind == Letter && shifts.caps_lock) shifted = !shifted;
  if (r->kind == Keypad && shifts.num_lock) shifted = !shifted;
  return shifted ? r->shift : r->normal;
}

bool is_pc_key(Set1Key key) { return find(key) != nullptr; }

std::uint8_t letter_scan_code(char letter) {
  const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  if (lower < 'a' || lower > 'z') return 0;
  for (const KeyRow& r : kKeys)
    if (r.kind == Letter && (r.normal & 0xFF) == static_cast<unsigned char>(lower)) return r.code;
  return 0;
}

namespace {

// ASCII 20h..7Eh → the key that types it, from the plain and Shift columns. The
// main block comes first in the table, so a character the keypad types too
// (digits, * + - . /) is the main block's.
struct AsciiKeys {
  std::array<TypedBy, 0x5F> key{};
  std::array<bool, 0x5F> known{};
};

constexpr AsciiKeys make_ascii_keys() {
  AsciiKeys a{};
  for (const KeyRow& r : kKeys) {
    if (r.extended || r.kind == Keypad) continue;
    for (const bool shifted : {false, true}) {
      const std::uint16_t w = shifted ? r.shift : r.normal;
      const int ch = w & 0xFF;
      if ((w >> 8) == 0 || ch < 0x20 || ch > 0x7E || a.known[static_cast<std::size_t>(ch - 0x20)]) continue;
      a.key[static_cast<std::size_t>(ch - 0x20)] = TypedBy{r.code, shifted};
      a.known[static_cast<std::size_t>(ch - 0x20)] = true;
    }
  }
  return a;
}

constexpr AsciiKeys kAsciiKeys = make_ascii_keys();

}  // namespace

std::optional<TypedBy> key_for_ascii(char c) {
  const auto ch = static_cast<unsigned char>(c);
  if (ch < 0x20 || ch > 0x7E) return std::nullopt;
  const auto i = static_cast<std::size_t>(ch - 0x20);
  if (!kAsciiKeys.known[i]) return std::nullopt;
  return kAsciiKeys.key[i];
}

bool bios_key_ready() {
  Machine& m = machine();
  m.poll(Machine::Poll::Input);
  return m.keyboard.count() > 0;
}

std::uint16_t bios_read_key() {
  Machine& m = machine();
  while (m.keyboard.count() == 0) m.wait_for_input();
  const std::uint16_t key = m.keyboard.ring[static_cast<std::size_t>(m.keyboard.head)];
  m.keyboard.head = (m.keyboard.head + 1) % kKeyBufferSlots;
  m.note_progress();
  return key;
}

std::uint8_t read_port_60() {
  Machine& m = machine();
  m.poll(Machine::Poll::Input);
  return m.keyboard.port60;
}

}  // namespace pc
