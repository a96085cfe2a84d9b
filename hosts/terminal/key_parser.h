// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Terminal input bytes → PC key strokes. Terminals send characters and escape
// sequences (xterm, VT220, rxvt and Linux console forms); the parser turns them
// into the scan codes and BIOS key words a PC keyboard would have given.
//
// A sequence may arrive split over several reads: the bytes of an unfinished one
// stay pending until more come or the caller says the wait is over (expire), which
// is how a lone Escape is told from the start of a sequence.
//
// What a terminal sends that is no key is consumed whole and gives nothing:
// replies nobody asked for (OSC, DCS, APC, PM and SOS strings up to their BEL or
// ST), mouse reports (X10's three bytes after CSI M among them), and the body of
// a bracketed paste. A control sequence longer than kLongestSequence is cut off
// there and the rest of it, to its final byte, dropped as it comes. A paste, like
// every string, is given up when the wait ends before its end marker comes, or
// once its body reaches kLongestPaste: what follows is keys again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios_keyboard.h"

namespace hosts::terminal {

// One key stroke for the machine: the scan code port 60h sees, and the key word
// the BIOS puts in its buffer (0: this combination gives no key word, as Ctrl+3
// gives none on a PC).
struct PcKey {
  std::uint8_t scan_code = 0;
  std::uint16_t key_word = 0;
  bool operator==(const PcKey&) const = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t {
    Key,  // a key stroke for the machine
    Interrupt,  // Ctrl+C: the user breaks off the program
    Suspend,  // Ctrl+Z: the user wants the shell for a while
    KeyboardProtocolReply,  // the terminal answered the query for its keyboard protocol
    DeviceAttributesReply,  // the terminal answered the device attributes query
  };
  // What happened to the key. A terminal reports presses only, unless it speaks
  // the keyboard protocol that also reports repeats and releases.
  enum class Action : std::uint8_t {
    Typed,  // pressed; its release is never told
    Press,  // pressed; a Release follows
    Repeat,  // held: the keyboard's auto-repeat
    Release,
  };
  Kind kind = Kind::Key;
  Action action = Action::Typed;
  PcKey key{};
  // KeyboardProtocolReply: the protocol's flags the terminal has on.
  std::uint32_t flags = 0;
  // The terminal's bytes for this event: where a terminal reports no repeats,
  // the host knows a held key's by them.
  std::string bytes;
  bool operator==(const InputEvent&) const = default;
};

class KeyParser {
 public:
  static constexpr std::size_t kLongestSequence = 64;
  // Longer than any paste a user means for the program (a paste is never keys),
  // short enough that a terminal that never ends one gives the keyboard back.
  static constexpr std::size_t kLongestPaste = 4 * 1024 * 1024;

  // The terminal now reports keys in the progressive keyboard protocol's escape
  // codes (`full`), and with `events` each key's press, repeat and release
  // (its flag 2). Without `events` a key so reported is typed at once, and a
  // release told all the same is dropped: no key waits for one that may never
  // come.
  void set_key_reports(bool full, bool events) {
    full_reports_ = full;
    key_events_ = full && events;
  }
  void set_full_key_reports(bool on) { set_key_reports(on, on); }
  bool full_key_reports() const { return full_reports_; }
  bool key_events() const { return key_events_; }
  // Takes the bytes of one read; appends every event they complete.
  void feed(std::string_view bytes, std::vector<InputEvent>& out);
  // Bytes that may still be the start of a longer sequence, or a sequence or
  // paste being dropped that the end of the wait breaks off.
  bool pending() const { return !pending_.empty() || skip_ != Skip::None; }
  const std::string& pending_bytes() const { return pending_; }
  // No more bytes came in time: what is pending stands for itself (a lone
  // Escape, Alt with '[' or 'O'); an unfinished sequence is dropped.
  void expire(std::vector<InputEvent>& out);

  // What is being dropped as it comes in.
  enum class Skip : std::uint8_t {
    None,
    String,  // an OSC, DCS, APC, PM or SOS string, to BEL or ST
    StringEscape,  // an ESC inside one: ST if a backslash follows
    Control,  // a control sequence cut off: to its final byte
    Paste,  // a bracketed paste's body, to ESC [ 2 0 1 ~
  };

 private:
  // Parses one event at the start of pending_. Returns the number of bytes used,
  // or 0 when the bytes so far are a proper prefix of a longer sequence; may set
  // skip_ for what follows those bytes.
  std::size_t parse_one(std::vector<InputEvent>& out, bool at_end);
  // Drops the start of `bytes` that skip_ says to; returns how many.
  std::size_t skip(std::string_view bytes);
  void drain(std::vector<InputEvent>& out, bool at_end);
  std::string pending_;
  bool full_reports_ = false;
  bool key_events_ = false;
  Skip skip_ = Skip::None;
  int skip_count_ = 0;  // Paste: bytes of its end marker matched so far
  std::size_t paste_bytes_ = 0;  // Paste: bytes of its body dropped so far
  bool escape_given_back_ = false;  // skip() stopped at an ESC it had taken
};

}  // namespace hosts::terminal
