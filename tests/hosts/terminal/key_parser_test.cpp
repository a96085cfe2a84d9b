// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using hosts::terminal::InputEvent;
using hosts::terminal::KeyParser;
using hosts::terminal::PcKey;

// A key stroke: scan code for port 60h, key word for the BIOS buffer.
PcKey k(std::uint8_t scan, std::uint16_t word) { return PcKey{scan, word}; }

struct Case {
  const char* what;
  std::string bytes;
  std::vector<PcKey> keys;
};

// What terminals send (xterm, VT220, rxvt, the Linux console) and the keys a PC
// keyboard gives for the same strokes.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"digits 1-5 as scan codes 2-6", "12345", {k(2, 0x0231), k(3, 0x0332), k(4, 0x0433), k(5, 0x0534), k(6, 0x0635)}},
      {"0 and 9", "90", {k(0x0A, 0x0A39), k(0x0B, 0x0B30)}},
      {"Y and N, either case", "yYnN", {k(21, 0x1579), k(21, 0x1559), k(49, 0x316E), k(49, 0x314E)}},
      {"shifted digits keep the digit's key", "!%", {k(2, 0x0221), k(6, 0x0625)}},
      {"punctuation",
       "-=[];',./`\\",
       {k(0x0C, 0x0C2D), k(0x0D, 0x0D3D), k(0x1A, 0x1A5B), k(0x1B, 0x1B5D), k(0x27, 0x273B), k(0x28, 0x2827),
        k(0x33, 0x332C), k(0x34, 0x342E), k(0x35, 0x352F), k(0x29, 0x2960), k(0x2B, 0x2B5C)}},
      {"Enter, Space, Tab, Backspace", "\r \t\x7f", {k(28, 0x1C0D), k(57, 0x3920), k(15, 0x0F09), k(14, 0x0E08)}},
      {"Ctrl with letters", "\x01\x19\x0e\x11", {k(0x1E, 0x1E01), k(21, 0x1519), k(49, 0x310E), k(0x10, 0x1011)}},
      // NUL is what Ctrl+Space (and Ctrl+@, Ctrl+2) sends: the PC's Ctrl+Space.
      {"Ctrl+Space and Ctrl+Enter", std::string("\0\n", 2), {k(0x39, 0x3920), k(28, 0x1C0A)}},
      {"Alt with letters, digits and Enter (Alt+Enter gives no word)",
       "\x1by\x1bN\x1b"
       "1\x1b"
       "0\x1b\r",
       {k(21, 0x1500), k(49, 0x3100), k(2, 0x7800), k(0x0B, 0x8100), k(28, 0x0000)}},
      {"Alt with Ctrl+letter gives the Alt form", "\x1b\x19", {k(21, 0x1500)}},
      {"cursor keys, normal and application mode",
       "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD",
       {k(0x48, 0x4800), k(0x50, 0x5000), k(0x4D, 0x4D00), k(0x4B, 0x4B00), k(0x48, 0x4800), k(0x4B, 0x4B00)}},
      {"cursor keys with Shift, Ctrl, Alt: Alt+Right and Ctrl+Down give no word",
       "\x1b[1;2A\x1b[1;5D\x1b[1;3C\x1b[1;6B",
       {k(0x48, 0x4800), k(0x4B, 0x7300), k(0x4D, 0x0000), k(0x50, 0x0000)}},
      {"Home, End, Insert, Delete, PgUp, PgDn",
       "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {k(0x47, 0x4700), k(0x4F, 0x4F00), k(0x47, 0x4700), k(0x4F, 0x4F00), k(0x52, 0x5200), k(0x53, 0x5300),
        k(0x49, 0x4900), k(0x51, 0x5100)}},
      {"Ctrl+PgUp has a scan code above 127 in its key word", "\x1b[5;5~", {k(0x49, 0x8400)}},
      {"F1-F4 (SS3, CSI with modifiers)",
       "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[1;2P\x1b[1;5Q",
       {k(0x3B, 0x3B00), k(0x3C, 0x3C00), k(0x3D, 0x3D00), k(0x3E, 0x3E00), k(0x3B, 0x5400), k(0x3C, 0x5F00)}},
      {"F5-F12 (VT220)",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {k(0x3F, 0x3F00), k(0x40, 0x4000), k(0x41, 0x4100), k(0x42, 0x4200), k(0x43, 0x4300), k(0x44, 0x4400),
        k(0x57, 0x0000), k(0x58, 0x0000)}},
      {"F keys with modifiers", "\x1b[15;2~\x1b[24;3~\x1b[11~", {k(0x3F, 0x5800), k(0x58, 0x0000), k(0x3B, 0x3B00)}},
      {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {k(0x3B, 0x3B00), k(0x3F, 0x3F00)}},
      {"rxvt Shift and Ctrl forms",
       "\x1b[2$\x1b[a\x1bOd\x1b[5^",
       {k(0x52, 0x5200), k(0x48, 0x4800), k(0x4B, 0x7300), k(0x49, 0x8400)}},
      {"Shift+Tab", "\x1b[Z", {k(15, 0x0F00)}},
      {"CSI u and modifyOtherKeys",
       "\x1b[121;5u\x1b[27;3;110~\x1b[13;3u",
       {k(21, 0x1519), k(49, 0x3100), k(28, 0x0000)}},
      {"two Escapes", "\x1b\x1b[A", {k(1, 0x011B), k(0x48, 0x4800)}},
      {"unknown sequences and reports leave nothing", "\x1b[I\x1b[<0;3;4M\x1b[12;1$y\x1b[>1;2c", {}},
      {"an X10 mouse report's bytes are no keys", "\x1b[M 1!y\x1b[M#\x7f\x7fn", {k(21, 0x1579), k(49, 0x316E)}},
      {"an OSC reply to ST or BEL is no keys",
       "\x1b]11;rgb:0000/0000/0000\x1b\\y\x1b]0;1 2 3\x07n",
       {k(21, 0x1579), k(49, 0x316E)}},
      {"DCS, APC, PM and SOS strings are no keys",
       "\x1bP1$r0m\x1b\\1\x1b_x5\x1b\\\x1b^y\x07\x1bXn\x1b\\2",
       {k(2, 0x0231), k(3, 0x0332)}},
      {"an ESC breaks a string off and starts its own sequence",
       "\x1b]11;rgb:00\x1b[Ay",
       {k(0x48, 0x4800), k(21, 0x1579)}},
      {"a bracketed paste's body is no keys", "\x1b[200~12 yes\r\x1b[201\x1b[201~5", {k(6, 0x0635)}},
      {"the keypad in application mode: digits and * + - . / and Enter",
       "\x1bOq\x1bOu\x1bOp\x1bOy\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo\x1bOM\x1bOX",
       {k(0x4F, 0x4F31), k(0x4C, 0x4C35), k(0x52, 0x5230), k(0x49, 0x4939), k(0x37, 0x372A), k(0x4E, 0x4E2B),
        k(0x4A, 0x4A2D), k(0x53, 0x532E), k(0x35, 0x352F), k(0x1C, 0x1C0D)}},
      {"characters beyond ASCII have no key",
       "\xc3\xa9\xe2\x82\xac"
       "a\xff",
       {k(0x1E, 0x1E61)}},
  };
  return table;
}

std::vector<PcKey> keys_of(const std::vector<InputEvent>& events) {
  std::vector<PcKey> keys;
  for (const InputEvent& e : events) {
    EXPECT_EQ(e.kind, InputEvent::Kind::Key);
    keys.push_back(e.key);
  }
  return keys;
}

TEST(KeyParser, SequencesGiveThePcKeys) {
  for (const Case& c : cases()) {
    KeyParser p;
    std::vector<InputEvent> events;
    p.feed(c.bytes, events);
    EXPECT_FALSE(p.pending()) << c.what;
    EXPECT_EQ(keys_of(events), c.keys) << c.what;
  }
}

TEST(KeyParser, SplitReadsGiveTheSameKeys) {
  for (const Case& c : cases()) {
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      KeyParser p;
      std::vector<InputEvent> events;
      p.feed(c.bytes.substr(0, split), events);
      p.feed(c.bytes.substr(split), events);
      EXPECT_EQ(keys_of(events), c.keys) << c.what << ", split at " << split;
    }
    KeyParser p;  // and one byte a read
    std::vector<InputEvent> events;
    for (const char b : c.bytes) p.feed(std::string(1, b), events);
    EXPECT_EQ(keys_of(events), c.keys) << c.what << ", a byte a read";
  }
}

TEST(KeyParser, EventsCarryTheirOwnBytes) {
  KeyParser p;
  std::vector<InputEvent> events;
  p.feed("x\x1b[1;5A\r", events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].bytes, "x");
  EXPECT_EQ(events[1].bytes, "\x1b[1;5A");
  EXPECT_EQ(events[2].bytes, "\r");
}

TEST(KeyParser, WhatIsPendingWhenTheWaitEnds) {
  struct Expiry {
    const char* what;
    std::string bytes;
    std::vector<PcKey> keys;
  } cases[] = {
      {"a lone Escape", "\x1b", {k(1, 0x011B)}},
      {"Escape after a key", "5\x1b", {k(6, 0x0635), k(1, 0x011B)}},
      {"Alt+[ (no word)", "\x1b[", {k(0x1A, 0x0000)}},
      {"Alt+O", "\x1bO", {k(0x18, 0x1800)}},
      {"a sequence broken off", "\x1b[1;5", {}},
      {"half a character", "\xe2\x82", {}},
      {"Alt+P, not the start of a string", "\x1bP", {k(0x19, 0x1900)}},
      {"half a mouse report", "\x1b[M 1", {}},
  };
  for (const Expiry& c : cases) {
    KeyParser p;
    std::vector<InputEvent> events;
    p.feed(c.bytes, events);
    EXPECT_TRUE(p.pending()) << c.what;
    p.expire(events);
    EXPECT_FALSE(p.pending()) << c.what;
    EXPECT_EQ(keys_of(events), c.keys) << c.what;
  }
}

// Feeds `bytes` in reads of `chunk` bytes; the most bytes ever pending.
std::size_t feed_in_reads(KeyParser& p, const std::string& bytes, std::size_t chunk, std::vector<InputEvent>& out) {
  std::size_t most = 0;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    p.feed(std::string_view(bytes).substr(at, chunk), out);
    most = std::max(most, p.pending_bytes().size());
  }
  return most;
}

TEST(KeyParser, AHugeUnendedSequenceIsDroppedAsItComesAndKeysFollow) {
  struct Huge {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a control sequence's parameters", "\x1b[" + std::string(1'000'000, '1') + "A"},
      {"a control sequence's parameters and intermediates", "\x1b[1;" + std::string(1'000'000, ' ') + "q"},
      {"an OSC string", "\x1b]52;c;" + std::string(1'000'000, 'Q') + "\x07"},
      {"a bracketed paste", "\x1b[200~" + std::string(1'000'000, '1') + "\x1b[201~"},
  };
  for (const Huge& c : cases) {
    KeyParser p;
    std::vector<InputEvent> events;
    const std::size_t most = feed_in_reads(p, c.bytes + "y", 4096, events);
    EXPECT_LE(most, KeyParser::kLongestSequence + 4096) << c.what;
    EXPECT_EQ(keys_of(events), std::vector<PcKey>{k(21, 0x1579)}) << c.what;
    EXPECT_FALSE(p.pending()) << c.what;
  }
}

TEST(KeyParser, AStringBrokenOffByTheEndOfTheWaitDropsNoLaterKey) {
  KeyParser p;
  std::vector<InputEvent> events;
  p.feed("\x1b]11;rgb:00", events);
  EXPECT_TRUE(p.pending());
  p.expire(events);
  EXPECT_FALSE(p.pending());
  p.feed("y", events);
  EXPECT_EQ(keys_of(events), std::vector<PcKey>{k(21, 0x1579)});
}

TEST(KeyParser, AnEscapeThatGetsItsSequenceInTimeIsNoEscape) {
  KeyParser p;
  std::vector<InputEvent> events;
  p.feed("\x1b", events);
  EXPECT_TRUE(events.empty());
  p.feed("[B", events);
  EXPECT_EQ(keys_of(events), std::vector<PcKey>{k(0x50, 0x5000)});
}

TEST(KeyParser, CtrlCAndCtrlZAreForTheHost) {
  KeyParser p;
  std::vector<InputEvent> events;
  p.feed(
      "1\x03"
      "2\x1a\x1b\x03",
      events);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].key, k(2, 0x0231));
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Interrupt);
  EXPECT_EQ(events[2].key, k(3, 0x0332));
  EXPECT_EQ(events[3].kind, InputEvent::Kind::Suspend);
  EXPECT_EQ(events[4].kind, InputEvent::Kind::Key);  // Alt+Ctrl+C is a key: Alt+C
  EXPECT_EQ(events[4].key, k(0x2E, 0x2E00));
}

TEST(KeyParser, RepliesToTheQueriesAreToldApart) {
  KeyParser p;
  std::vector<InputEvent> events;
  p.feed("\x1b[?0u\x1b[?62;22c\x1b[?1;2c", events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::KeyboardProtocolReply);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::DeviceAttributesReply);
  EXPECT_EQ(events[2].kind, InputEvent::Kind::DeviceAttributesReply);
}

// A terminal that reports every key: presses, repeats and releases, letters by
// the user's layout and other keys by their place on a US keyboard.
TEST(KeyParser, FullKeyReportsGiveEachKeysPressRepeatAndRelease) {
  using A = InputEvent::Action;
  struct Want {
    PcKey key;
    A action;
  };
  struct FullCase {
    const char* what;
    std::string bytes;
    std::vector<Want> events;
  } cases[] = {
      {"3 pressed, held and let go",
       "\x1b[51u\x1b[51;1:2u\x1b[51;1:2u\x1b[51;1:3u",
       {{k(4, 0x0433), A::Press}, {k(4, 0x0433), A::Repeat}, {k(4, 0x0433), A::Repeat}, {k(4, 0x0433), A::Release}}},
      {"Shift+y, and Caps Lock y", "\x1b[121;2u\x1b[121;65u", {{k(21, 0x1559), A::Press}, {k(21, 0x1559), A::Press}}},
      {"a layout's letter goes by the letter", "\x1b[121::122u", {{k(21, 0x1579), A::Press}}},
      {"a layout's other key goes by its place",
       "\x1b[38::49u\x1b[233::50u",
       {{k(2, 0x0231), A::Press}, {k(3, 0x0332), A::Press}}},
      {"Enter, Escape, Tab, Backspace, Space",
       "\x1b[13u\x1b[27u\x1b[9u\x1b[127u\x1b[32u",
       {{k(28, 0x1C0D), A::Press},
        {k(1, 0x011B), A::Press},
        {k(15, 0x0F09), A::Press},
        {k(14, 0x0E08), A::Press},
        {k(57, 0x3920), A::Press}}},
      {"cursor and F keys with events",
       "\x1b[1;1:3A\x1b[1;5D\x1b[1;1:2P\x1b[13~\x1b[23;1:3~",
       {{k(0x48, 0x4800), A::Release},
        {k(0x4B, 0x7300), A::Press},
        {k(0x3B, 0x3B00), A::Repeat},
        {k(0x3D, 0x3D00), A::Press},
        {k(0x57, 0x0000), A::Release}}},
      {"F11, F12, Ctrl+Up and Alt+Right give no word",
       "\x1b[23~\x1b[24~\x1b[1;5A\x1b[1;3C",
       {{k(0x57, 0), A::Press}, {k(0x58, 0), A::Press}, {k(0x48, 0), A::Press}, {k(0x4D, 0), A::Press}}},
      {"keypad digits and their cursor forms",
       "\x1b[57400u\x1b[57400;1:3u\x1b[57424u\x1b[57409u",
       {{k(0x4F, 0x4F31), A::Press},
        {k(0x4F, 0x4F31), A::Release},
        {k(0x4F, 0x4F00), A::Press},
        {k(0x53, 0x532E), A::Press}}},
      {"keypad Enter and /", "\x1b[57414u\x1b[57410u", {{k(0x1C, 0x1C0D), A::Press}, {k(0x35, 0x352F), A::Press}}},
      {"the shift keys themselves",
       "\x1b[57441;2u\x1b[57441;1:3u\x1b[57443;3u",
       {{k(0x2A, 0), A::Press}, {k(0x2A, 0), A::Release}, {k(0x38, 0), A::Press}}},
      {"Alt+9 and Ctrl+PgUp", "\x1b[57;3u\x1b[5;5~", {{k(0x0A, 0x8000), A::Press}, {k(0x49, 0x8400), A::Press}}},
      {"Super is no Alt", "\x1b[49;9u", {{k(2, 0x0231), A::Press}}},
      {"a key the PC keyboard lacks leaves nothing", "\x1b[57376u\x1b[57428u", {}},
      {"bytes still come as typed keys", "5", {{k(6, 0x0635), A::Typed}}},
  };
  for (const FullCase& c : cases) {
    KeyParser p;
    p.set_full_key_reports(true);
    std::vector<InputEvent> events;
    p.feed(c.bytes, events);
    ASSERT_EQ(events.size(), c.events.size()) << c.what;
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].kind, InputEvent::Kind::Key) << c.what << " #" << i;
      EXPECT_EQ(events[i].key, c.events[i].key) << c.what << " #" << i;
      EXPECT_EQ(events[i].action, c.events[i].action) << c.what << " #" << i;
    }
  }
}

TEST(KeyParser, FullKeyReportsKeepCtrlCAndCtrlZForTheHostOnTheirPress) {
  KeyParser p;
  p.set_full_key_reports(true);
  std::vector<InputEvent> events;
  p.feed("\x1b[99;5u\x1b[99;5:3u\x1b[122;5u\x1b[122;5:2u\x1b[99;7u", events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Interrupt);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Suspend);
  EXPECT_EQ(events[2].kind, InputEvent::Kind::Key);  // Ctrl+Alt+C: Alt+C
  EXPECT_EQ(events[2].key, k(0x2E, 0x2E00));
}

}  // namespace

// A paste whose end never comes is given up, at the end of the wait or past its
// bound, and the keys after it come again: Ctrl+C in either form among them.
TEST(KeyParser, AnUnendedPasteGivesTheKeyboardBack) {
  const std::string past_bound(KeyParser::kLongestPaste, 'q');
  struct Unended {
    const char* what;
    std::string bytes;
    bool wait_ends;  // the wait ends after the paste's bytes
  } cases[] = {
      {"its start alone, then a quiet wait", "\x1b[200~", true},
      {"a body and no end, then a quiet wait", "\x1b[200~12 yes\r\x1b[201", true},
      {"a body past the bound, the wait never quiet", "\x1b[200~" + past_bound, false},
  };
  for (const Unended& c : cases) {
    for (const bool full : {false, true}) {
      KeyParser p;
      p.set_full_key_reports(full);
      std::vector<InputEvent> events;
      feed_in_reads(p, c.bytes, 4096, events);
      if (c.wait_ends) {
        EXPECT_TRUE(p.pending()) << c.what;
        p.expire(events);
      }
      EXPECT_TRUE(events.empty()) << c.what;
      p.feed(full ? "\x1b[121u\x1b[99;5u" : "y\x03", events);
      ASSERT_EQ(events.size(), 2u) << c.what << (full ? ", full reports" : "");
      EXPECT_EQ(events[0].key, k(21, 0x1579)) << c.what;
      EXPECT_EQ(events[1].kind, InputEvent::Kind::Interrupt) << c.what;
    }
  }
}
