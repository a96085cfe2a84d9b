// Terminal input bytes → PC key strokes. Terminals send characters and escape
// sequences (xterm, VT220, rxvt and Linux console forms); the parser turns them
// into the scan codes and BIOS key words a PC keyboard would have given.
//
// A sequence may arrive split over several reads: the bytes of an unfinished one
// stay pending until more come or the caller says the wait is over (expire), which
// is how a lone Escape is told from the start of a sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios_keyboard.h"

namespace pc::term {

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
  // The terminal's bytes for this event (given back to the shell when the
  // program leaves a key unread).
  std::string bytes;
  bool operator==(const InputEvent&) const = default;
};

class KeyParser {
 public:
  // The terminal now reports every key as an escape code with its presses,
  // repeats and releases (the progressive keyboard protocol, flags 1, 2, 4, 8).
  void set_full_key_reports(bool on) { full_reports_ = on; }
  bool full_key_reports() const { return full_reports_; }
  // Takes the bytes of one read; appends every event they complete.
  void feed(std::string_view bytes, std::vector<InputEvent>& out);
  // Bytes that may still be the start of a longer sequence.
  bool pending() const { return !pending_.empty(); }
  const std::string& pending_bytes() const { return pending_; }
  // No more bytes came in time: what is pending stands for itself (a lone
  // Escape, Alt with '[' or 'O'); an unfinished sequence is dropped.
  void expire(std::vector<InputEvent>& out);

 private:
  // Parses one event at the start of pending_. Returns the number of bytes used,
  // or 0 when the bytes so far are a proper prefix of a longer sequence.
  std::size_t parse_one(std::vector<InputEvent>& out, bool at_end) const;
  std::string pending_;
  bool full_reports_ = false;
};

}  // namespace pc::term
