// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/terminal/key_parser.h"

#include <optional>

namespace hosts::terminal {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

using Skip = KeyParser::Skip;

struct Parsed {
  std::size_t used = 0;  // 0: wait for more bytes
  std::optional<InputEvent> event;
  Skip then = Skip::None;  // what to drop of the bytes after these
};

Parsed wait_for_more() { return {}; }
Parsed dropped(std::size_t used) { return {used, std::nullopt}; }
Parsed dropped_then(std::size_t used, Skip then) { return {used, std::nullopt, then}; }

using Action = InputEvent::Action;

Parsed key_event(std::size_t used, std::optional<PcKey> key, Action action = Action::Typed) {
  if (!key) return dropped(used);
  InputEvent e;
  e.key = *key;
  e.action = action;
  return {used, e};
}

Parsed special_event(std::size_t used, InputEvent::Kind kind, std::uint32_t flags = 0) {
  InputEvent e;
  e.kind = kind;
  e.flags = flags;
  return {used, e};
}

using Modifiers = pc::ShiftState;  // a terminal reports no locks: Shift, Ctrl and Alt

// The key stroke for a PC key: its word from the BIOS table.
std::optional<PcKey> pc_key(pc::Set1Key key, Modifiers mods) {
  if (!is_pc_key(key)) return std::nullopt;
  return PcKey{key.code, bios_key_word(key, mods)};
}

// A key of the main block or the function keys (no E0h prefix).
std::optional<PcKey> pc_key(std::uint8_t code, Modifiers mods) { return pc_key(pc::Set1Key{code, false}, mods); }

std::optional<PcKey> ascii_key(std::uint8_t c, Modifiers mods) {
  const std::optional<pc::TypedBy> pos = pc::key_for_ascii(static_cast<char>(c));
  if (!pos) return std::nullopt;
  mods.shift = mods.shift || pos->shifted;
  return pc_key(pos->scan_code, mods);
}

// A control character as the key that types it: Ctrl with a letter or one of
// the few other keys that give control codes, or Enter, Tab, Backspace.
std::optional<PcKey> control_key(std::uint8_t c, Modifiers mods) {
  switch (c) {
    case 0x00: mods.ctrl = true; return pc_key(pc::scan::kSpace, mods);  // Ctrl+Space (and Ctrl+@, Ctrl+2)
    case 0x08:
    case 0x7F: return pc_key(pc::scan::kBackspace, mods);
    case 0x09: return pc_key(pc::scan::kTab, mods);
    case 0x0A: mods.ctrl = true; return pc_key(pc::scan::kEnter, mods);  // Ctrl+Enter gives LF
    case 0x0D: return pc_key(pc::scan::kEnter, mods);
    case kEsc: return pc_key(pc::scan::kEscape, mods);
    case 0x1C: mods.ctrl = true; return ascii_key('\\', mods);
    case 0x1D: mods.ctrl = true; return ascii_key(']', mods);
    case 0x1E: mods.ctrl = true; return pc_key(0x07, mods);  // Ctrl+6
    case 0x1F: mods.ctrl = true; return pc_key(0x0C, mods);  // Ctrl+-
    default: break;
  }
  if (c >= 0x01 && c <= 0x1A) {
    mods.ctrl = true;
    mods.shift = false;
    return ascii_key(static_cast<std::uint8_t>('a' + c - 1), mods);
  }
  return std::nullopt;
}

// A single character, or Alt with it (after an ESC).
Parsed one_character(std::size_t used, std::uint8_t c, bool alt) {
  if (!alt && c == 0x03) return special_event(used, InputEvent::Kind::Interrupt);
  if (!alt && c == 0x1A) return special_event(used, InputEvent::Kind::Suspend);
  const Modifiers mods{false, false, alt};
  if (c < 0x20 || c == 0x7F) return key_event(used, control_key(c, mods));
  return key_event(used, ascii_key(c, mods));
}

// Modifier parameter of xterm-style sequences: 1 + Shift·1 + Alt·2 + Ctrl·4 + Meta·8.
Modifiers modifiers_from(int param) {
  const int m = param > 1 ? param - 1 : 0;
  return Modifiers{(m & 1) != 0, (m & 4) != 0, (m & 2) != 0 || (m & 8) != 0};
}

// The cursor keys and F1..F4 of "CSI x" and "SS3 x".
std::optional<pc::Set1Key> cursor_key(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return pc::Set1Key{pc::scan::kUp, true};
    case 'B': return pc::Set1Key{pc::scan::kDown, true};
    case 'C': return pc::Set1Key{pc::scan::kRight, true};
    case 'D': return pc::Set1Key{pc::scan::kLeft, true};
    case 'H': return pc::Set1Key{pc::scan::kHome, true};
    case 'F': return pc::Set1Key{pc::scan::kEnd, true};
    case 'P': return pc::Set1Key{pc::scan::kF1, false};
    case 'Q': return pc::Set1Key{static_cast<std::uint8_t>(pc::scan::kF1 + 1), false};
    case 'R': return pc::Set1Key{static_cast<std::uint8_t>(pc::scan::kF1 + 2), false};
    case 'S': return pc::Set1Key{static_cast<std::uint8_t>(pc::scan::kF1 + 3), false};
    default: return std::nullopt;
  }
}

// VT220 "CSI n ~" key numbers.
std::optional<pc::Set1Key> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7: return pc::Set1Key{pc::scan::kHome, true};
    case 2: return pc::Set1Key{pc::scan::kInsert, true};
    case 3: return pc::Set1Key{pc::scan::kDelete, true};
    case 4:
    case 8: return pc::Set1Key{pc::scan::kEnd, true};
    case 5: return pc::Set1Key{pc::scan::kPageUp, true};
    case 6: return pc::Set1Key{pc::scan::kPageDown, true};
    case 23: return pc::Set1Key{pc::scan::kF11, false};
    case 24: return pc::Set1Key{pc::scan::kF12, false};
    default: break;
  }
  if (n >= 11 && n <= 15) return pc::Set1Key{static_cast<std::uint8_t>(pc::scan::kF1 + (n - 11)), false};  // F1..F5
  if (n >= 17 && n <= 21)
    return pc::Set1Key{static_cast<std::uint8_t>(pc::scan::kF1 + 5 + (n - 17)), false};  // F6..F10
  return std::nullopt;
}

// A key given by its character code with modifiers (CSI u, and xterm's
// "modify other keys" form CSI 27 ; m ; code ~).
std::optional<PcKey> code_point_key(int cp, Modifiers mods) {
  if (cp == 0x0D) return pc_key(pc::scan::kEnter, mods);
  if (cp == kEsc) return pc_key(pc::scan::kEscape, mods);
  if (cp == 0x09) return pc_key(pc::scan::kTab, mods);
  if (cp == 0x7F || cp == 0x08) return pc_key(pc::scan::kBackspace, mods);
  if (cp < 0x20 || cp > 0x7E) return std::nullopt;
  return ascii_key(static_cast<std::uint8_t>(cp), mods);
}

// Up to four fields of up to three ':'-separated parts each; values[f] is the
// first part of field f.
struct Params {
  int values[4] = {0, 0, 0, 0};
  int parts[4][3] = {};
  int count = 0;
  char marker = 0;  // < = > ?: replies and mouse reports, not keys
};

Params parse_params(std::string_view s) {
  Params p;
  if (!s.empty() && s[0] >= 0x3C && s[0] <= 0x3F) p.marker = s[0];
  int field = 0;
  int part = 0;
  bool any = false;
  for (const char ch : s) {
    if (ch >= '0' && ch <= '9') {
      any = true;
      if (field < 4 && part < 3 && p.parts[field][part] < 100000)
        p.parts[field][part] = p.parts[field][part] * 10 + (ch - '0');
    } else if (ch == ';') {
      ++field;
      part = 0;
    } else if (ch == ':') {
      ++part;
    }
  }
  for (int f = 0; f < 4; ++f) p.values[f] = p.parts[f][0];
  p.count = any ? field + 1 : 0;
  return p;
}

// The keyboard protocol's modifiers, 1 + Shift·1 + Alt·2 + Ctrl·4 + Super·8 +
// Hyper·16 + Meta·32 + Caps Lock·64 + Num Lock·128. Super and Hyper have no PC
// key; Meta counts as Alt.
Modifiers full_report_modifiers(int param) {
  const int m = param > 1 ? param - 1 : 0;
  Modifiers mods;
  mods.shift = (m & 1) != 0;
  mods.alt = (m & 2) != 0 || (m & 32) != 0;
  mods.ctrl = (m & 4) != 0;
  mods.caps_lock = (m & 64) != 0;
  mods.num_lock = (m & 128) != 0;
  return mods;
}

// What a report's event type says happened. Without the terminal's word that
// it tells releases (`events`), every report is a key typed, but a release,
// which a key so typed has had already.
std::optional<Action> full_report_action(int event_type, bool events) {
  if (!events) return event_type == 3 ? std::nullopt : std::optional<Action>(Action::Typed);
  switch (event_type) {
    case 2: return Action::Repeat;
    case 3: return Action::Release;
    default: return Action::Press;
  }
}

// The keypad's keys of the digits 0..9.
constexpr std::uint8_t kKeypadDigits[10] = {
    pc::scan::kInsert,  pc::scan::kEnd,   pc::scan::kDown, pc::scan::kPageDown, pc::scan::kLeft,
    pc::scan::kKeypad5, pc::scan::kRight, pc::scan::kHome, pc::scan::kUp,       pc::scan::kPageUp};

// A keypad key as the user meant it: its digit (Num Lock on) or its cursor key.
std::optional<PcKey> keypad_key(std::uint8_t code, bool digit, Modifiers mods) {
  mods.shift = false;
  mods.num_lock = digit;
  return pc_key(code, mods);
}

// The keyboard protocol's numbers for keys that type no character.
std::optional<PcKey> functional_key(int number, Modifiers mods) {
  if (number >= 57399 && number <= 57408) return keypad_key(kKeypadDigits[number - 57399], true, mods);
  switch (number) {
    case 57358: return pc_key(pc::scan::kCapsLock, mods);
    case 57359: return pc_key(pc::scan::kScrollLock, mods);
    case 57360: return pc_key(pc::scan::kNumLock, mods);
    case 57361: return pc_key(pc::Set1Key{pc::scan::kKeypadMultiply, true}, mods);  // Print Screen
    case 57363: return pc_key(pc::Set1Key{pc::scan::kMenu, true}, mods);
    case 57409: return keypad_key(pc::scan::kDelete, true, mods);  // keypad .
    case 57410: return pc_key(pc::Set1Key{pc::scan::kSlash, true}, mods);
    case 57411: return pc_key(pc::scan::kKeypadMultiply, mods);
    case 57412: return pc_key(pc::scan::kKeypadMinus, mods);
    case 57413: return pc_key(pc::scan::kKeypadPlus, mods);
    case 57414: return pc_key(pc::Set1Key{pc::scan::kEnter, true}, mods);
    case 57417: return keypad_key(pc::scan::kLeft, false, mods);
    case 57418: return keypad_key(pc::scan::kRight, false, mods);
    case 57419: return keypad_key(pc::scan::kUp, false, mods);
    case 57420: return keypad_key(pc::scan::kDown, false, mods);
    case 57421: return keypad_key(pc::scan::kPageUp, false, mods);
    case 57422: return keypad_key(pc::scan::kPageDown, false, mods);
    case 57423: return keypad_key(pc::scan::kHome, false, mods);
    case 57424: return keypad_key(pc::scan::kEnd, false, mods);
    case 57425: return keypad_key(pc::scan::kInsert, false, mods);
    case 57426: return keypad_key(pc::scan::kDelete, false, mods);
    case 57427: return keypad_key(pc::scan::kKeypad5, false, mods);  // Begin
    case 57441: return pc_key(pc::scan::kLeftShift, mods);
    case 57442: return pc_key(pc::scan::kCtrl, mods);
    case 57443: return pc_key(pc::scan::kAlt, mods);
    case 57444: return pc_key(pc::Set1Key{pc::scan::kLeftSystem, true}, mods);
    case 57447: return pc_key(pc::scan::kRightShift, mods);
    case 57448: return pc_key(pc::Set1Key{pc::scan::kCtrl, true}, mods);
    case 57449: return pc_key(pc::Set1Key{pc::scan::kAlt, true}, mods);
    case 57450: return pc_key(pc::Set1Key{pc::scan::kRightSystem, true}, mods);
    default: return std::nullopt;  // F13 and up, media keys, Hyper and Meta keys, ...
  }
}

// "CSI code : shifted : base ; modifiers : event u" from a terminal that reports
// every key. Letters go by the user's layout (the code); every other key by its
// place, which the base layout's key gives where the terminal sends it.
Parsed full_report_key(std::size_t used, const Params& p, bool events) {
  const Modifiers mods = full_report_modifiers(p.count >= 2 ? p.parts[1][0] : 1);
  const std::optional<Action> told = full_report_action(p.parts[1][1], events);
  if (!told) return dropped(used);
  const Action action = *told;
  const int code = p.parts[0][0];
  const int base = p.parts[0][2];
  // Ctrl+C and Ctrl+Z stay the host's, on their press.
  if (mods.ctrl && !mods.alt && (code == 'c' || code == 'z')) {
    if (action == Action::Release || action == Action::Repeat) return dropped(used);
    return special_event(used, code == 'c' ? InputEvent::Kind::Interrupt : InputEvent::Kind::Suspend);
  }
  if (code >= 57344) return key_event(used, functional_key(code, mods), action);
  const bool letter = code >= 'a' && code <= 'z';
  const int place = !letter && base > 0 && base < 0x7F ? base : code;
  return key_event(used, code_point_key(place, mods), action);
}

Parsed csi_key(std::size_t used, std::string_view params, std::uint8_t final_byte, bool full, bool events) {
  // A bracketed paste: its body is text, not keys.
  if (final_byte == '~' && params == "200") return dropped_then(used, Skip::Paste);
  const Params p = parse_params(params);
  if (p.marker == '?' && final_byte == 'u')
    return special_event(used, InputEvent::Kind::KeyboardProtocolReply, static_cast<std::uint32_t>(p.values[0]));
  if (p.marker == '?' && final_byte == 'c') return special_event(used, InputEvent::Kind::DeviceAttributesReply);
  if (p.marker != 0) return dropped(used);
  if (full && final_byte == 'u') return full_report_key(used, p, events);
  const Modifiers mods =
      full ? full_report_modifiers(p.count >= 2 ? p.values[1] : 1) : modifiers_from(p.count >= 2 ? p.values[1] : 1);
  const std::optional<Action> told = full ? full_report_action(p.parts[1][1], events) : Action::Typed;
  if (!told) return dropped(used);
  const Action action = *told;
  if (const auto key = cursor_key(final_byte)) return key_event(used, pc_key(*key, mods), action);
  switch (final_byte) {
    case '~':
      if (p.values[0] == 27 && p.count >= 3) return key_event(used, code_point_key(p.values[2], mods));
      if (const auto key = tilde_key(p.values[0])) return key_event(used, pc_key(*key, mods), action);
      return dropped(used);
    case '^':  // rxvt: Ctrl with a VT220 key
    case '$':  // rxvt: Shift with a VT220 key
      if (const auto key = tilde_key(p.values[0])) {
        Modifiers m = mods;
        (final_byte == '^' ? m.ctrl : m.shift) = true;
        return key_event(used, pc_key(*key, m));
      }
      return dropped(used);
    case 'Z': return key_event(used, pc_key(pc::scan::kTab, Modifiers{true, false, false}));
    case 'u': return key_event(used, code_point_key(p.values[0], mods));
    case 'a':
    case 'b':
    case 'c':
    case 'd': {  // rxvt: Shift with a cursor key
      const auto key = cursor_key(static_cast<std::uint8_t>(final_byte - 'a' + 'A'));
      return key_event(used, pc_key(*key, Modifiers{true, mods.ctrl, mods.alt}));
    }
    default: return dropped(used);
  }
}

bool is_param_byte(std::uint8_t c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate_byte(std::uint8_t c) { return c >= 0x20 && c <= 0x2F; }
bool is_final_byte(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// ESC [ ...
Parsed parse_csi(std::string_view b, bool at_end, bool full, bool events) {
  const auto at = [&b](std::size_t i) { return static_cast<std::uint8_t>(b[i]); };
  const std::size_t n = b.size();
  if (n == 2) return at_end ? one_character(2, '[', true) : wait_for_more();
  if (at(2) == 'M') {  // an X10 mouse report: button, column and row as three bytes
    if (n < 6) return at_end ? dropped(n) : wait_for_more();
    return dropped(6);
  }
  if (at(2) == '[') {  // Linux console: ESC [ [ A .. E are F1 .. F5
    if (n == 3) return at_end ? dropped(3) : wait_for_more();
    if (at(3) >= 'A' && at(3) <= 'E')
      return key_event(4, pc_key(static_cast<std::uint8_t>(pc::scan::kF1 + (at(3) - 'A')), Modifiers{}));
    return dropped(3);
  }
  std::size_t i = 2;
  while (i < n && is_param_byte(at(i))) ++i;
  const std::size_t params_end = i;
  while (i < n && is_intermediate_byte(at(i))) {
    // rxvt ends its Shift forms with '$', which is otherwise an intermediate.
    if (at(i) == '$' && i == params_end) {
      if (i + 1 == n) {
        if (!at_end) return wait_for_more();
        break;
      }
      if (!is_final_byte(at(i + 1))) break;
    }
    ++i;
  }
  if (i == n) return at_end ? dropped(n) : wait_for_more();
  const std::uint8_t final_byte = at(i);
  if (final_byte != '$' && !is_final_byte(final_byte)) return dropped(i);  // broken off: drop what came
  if (i != params_end && final_byte != '$') return dropped(i + 1);  // intermediates: no key of ours
  return csi_key(i + 1, b.substr(2, params_end - 2), final_byte, full, events);
}

// The keypad in application mode: ESC O p..y are its digits, j k m n o its
// * + - . / (l and X, a comma and an equals sign, have no key on the PC keypad).
std::optional<PcKey> application_keypad_key(std::uint8_t final_byte, Modifiers mods) {
  if (final_byte >= 'p' && final_byte <= 'y') return keypad_key(kKeypadDigits[final_byte - 'p'], true, mods);
  switch (final_byte) {
    case 'j': return pc_key(pc::scan::kKeypadMultiply, mods);
    case 'k': return pc_key(pc::scan::kKeypadPlus, mods);
    case 'm': return pc_key(pc::scan::kKeypadMinus, mods);
    case 'n': return keypad_key(pc::scan::kDelete, true, mods);
    case 'o': return pc_key(pc::Set1Key{pc::scan::kSlash, true}, mods);
    default: return std::nullopt;
  }
}

// ESC O ...
Parsed parse_ss3(std::string_view b, bool at_end) {
  const auto at = [&b](std::size_t i) { return static_cast<std::uint8_t>(b[i]); };
  const std::size_t n = b.size();
  if (n == 2) return at_end ? one_character(2, 'O', true) : wait_for_more();
  std::size_t i = 2;
  int mod_param = 0;  // old xterm: ESC O 5 A
  while (i < n && at(i) >= '0' && at(i) <= '9') {
    // Capped as the CSI parameters are: a long run of digits names no modifier.
    if (mod_param < 100000) mod_param = mod_param * 10 + (at(i) - '0');
    ++i;
  }
  if (i == n) return at_end ? dropped(n) : wait_for_more();
  const std::uint8_t final_byte = at(i);
  const Modifiers mods = modifiers_from(mod_param);
  if (const auto key = cursor_key(final_byte)) return key_event(i + 1, pc_key(*key, mods));
  if (final_byte == 'M') return key_event(i + 1, pc_key(pc::Set1Key{pc::scan::kEnter, true}, mods));  // keypad Enter
  if (const auto key = application_keypad_key(final_byte, mods)) return key_event(i + 1, key);
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl with a cursor key
    const auto key = cursor_key(static_cast<std::uint8_t>(final_byte - 'a' + 'A'));
    return key_event(i + 1, pc_key(*key, Modifiers{mods.shift, true, mods.alt}));
  }
  if (final_byte < 0x20) return dropped(i);
  return dropped(i + 1);
}

// Length of the UTF-8 character a lead byte starts (1 for a stray byte).
std::size_t utf8_length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// A character beyond ASCII has no key of its own on the keyboard we stand for:
// it is skipped whole.
Parsed skip_utf8(std::string_view b, std::size_t start, bool at_end) {
  const std::size_t len = utf8_length(static_cast<std::uint8_t>(b[start]));
  std::size_t i = start + 1;
  while (i < b.size() && i < start + len) {
    if ((static_cast<std::uint8_t>(b[i]) & 0xC0) != 0x80) return dropped(i);
    ++i;
  }
  if (i < start + len && !at_end) return wait_for_more();
  return dropped(i);
}

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and ESC X (SOS) open a
// string that runs to BEL or ST.
bool opens_string(std::uint8_t d) { return d == ']' || d == 'P' || d == '_' || d == '^' || d == 'X'; }

}  // namespace

std::size_t KeyParser::parse_one(std::vector<InputEvent>& out, bool at_end) {
  const std::string_view b = pending_;
  const auto c = static_cast<std::uint8_t>(b[0]);
  Parsed p;
  if (c == kEsc) {
    if (b.size() == 1) {
      p = at_end ? one_character(1, kEsc, false) : wait_for_more();
    } else {
      const auto d = static_cast<std::uint8_t>(b[1]);
      if (opens_string(d))
        // Alone, when the wait ends, it is Alt with that key; with more behind it,
        // a string the terminal sent.
        p = b.size() > 2 ? dropped_then(2, Skip::String) : at_end ? one_character(2, d, true) : wait_for_more();
      else if (d == '[')
        p = parse_csi(b, at_end, full_reports_, key_events_);
      else if (d == 'O')
        p = parse_ss3(b, at_end);
      else if (d == kEsc)
        p = one_character(1, kEsc, false);  // Escape, then whatever the next ESC starts
      else if (d >= 0x80)
        p = skip_utf8(b, 1, at_end);
      else
        p = one_character(2, d, true);
    }
  } else if (c >= 0x80) {
    p = skip_utf8(b, 0, at_end);
  } else {
    p = one_character(1, c, false);
  }
  if (p.used != 0 && p.event) {
    p.event->bytes.assign(b.substr(0, p.used));
    out.push_back(*p.event);
  }
  if (p.used != 0 && p.then != Skip::None) {
    skip_ = p.then;
    skip_count_ = 0;
    paste_bytes_ = 0;
  }
  return p.used;
}

std::size_t KeyParser::skip(std::string_view b) {
  static constexpr std::string_view kPasteEnd = "\x1b[201~";
  std::size_t i = 0;
  while (i < b.size() && skip_ != Skip::None) {
    const auto c = static_cast<std::uint8_t>(b[i]);
    switch (skip_) {
      case Skip::String:
        if (c == kEsc) {
          skip_ = Skip::StringEscape;
        } else if (c == 0x07 || c == 0x18 || c == 0x1A) {
          skip_ = Skip::None;  // BEL ends it; CAN and SUB cancel it
        }
        ++i;
        break;
      case Skip::StringEscape:
        skip_ = Skip::None;
        if (c == '\\') return i + 1;  // ST
        // Any other ESC breaks the string off and starts a sequence of its own:
        // it is given back ahead of the rest.
        escape_given_back_ = true;
        return i;
      case Skip::Control:
        // A control character or a new sequence ends it too, and is not dropped.
        if (c < 0x20 || c >= 0x7F) {
          skip_ = Skip::None;
          return i;
        }
        if (c >= 0x40) skip_ = Skip::None;  // its final byte
        ++i;
        break;
      case Skip::Paste:
        skip_count_ = c == static_cast<std::uint8_t>(kPasteEnd[static_cast<std::size_t>(skip_count_)])
                          ? skip_count_ + 1
                          : (c == kEsc ? 1 : 0);
        if (static_cast<std::size_t>(skip_count_) == kPasteEnd.size()) skip_ = Skip::None;
        // At the bound the paste is given up: the bytes after it are keys.
        if (++paste_bytes_ >= kLongestPaste) skip_ = Skip::None;
        ++i;
        break;
      case Skip::None: break;
    }
  }
  return i;
}

void KeyParser::drain(std::vector<InputEvent>& out, bool at_end) {
  while (!pending_.empty()) {
    if (skip_ != Skip::None) {
      pending_.erase(0, skip(pending_));
      if (escape_given_back_) {
        escape_given_back_ = false;
        pending_.insert(0, 1, static_cast<char>(kEsc));
      }
      continue;
    }
    std::size_t used = parse_one(out, at_end);
    if (used == 0) {
      if (at_end) {
        used = pending_.size();  // cannot happen at the end; never loop on it
      } else if (pending_.size() > kLongestSequence) {
        // No key's sequence is this long: drop it, and the rest of it as it comes.
        pending_.clear();
        skip_ = Skip::Control;
        return;
      } else {
        return;
      }
    }
    pending_.erase(0, used);
  }
}

void KeyParser::feed(std::string_view bytes, std::vector<InputEvent>& out) {
  // While a sequence is being dropped, its bytes never pile up.
  if (skip_ != Skip::None && pending_.empty()) bytes.remove_prefix(skip(bytes));
  if (escape_given_back_) {
    escape_given_back_ = false;
    pending_.push_back(static_cast<char>(kEsc));
  }
  pending_.append(bytes);
  drain(out, false);
}

void KeyParser::expire(std::vector<InputEvent>& out) {
  // Quiet now: a string, sequence or paste being dropped was broken off.
  skip_ = Skip::None;
  drain(out, true);
}

}  // namespace hosts::terminal
