// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal key-sequence parser on arbitrary input bytes, fed in pieces of
// arbitrary size, with expiries in between, with and without the keyboard
// protocol's full key reports: every key it gives must be a real PC key stroke,
// and feeding the same bytes whole or split gives the same keys.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/terminal/key_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t step = data[0] % 7 + 1;
  const bool full = (data[0] & 0x80) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  hosts::terminal::KeyParser whole;
  whole.set_full_key_reports(full);
  std::vector<hosts::terminal::InputEvent> a;
  whole.feed(bytes, a);
  whole.expire(a);

  hosts::terminal::KeyParser split;
  split.set_full_key_reports(full);
  std::vector<hosts::terminal::InputEvent> b;
  for (std::size_t i = 0; i < bytes.size(); i += step) split.feed(bytes.substr(i, step), b);
  split.expire(b);
  if (a != b) std::abort();

  hosts::terminal::KeyParser hurried;  // expires after every piece, as a slow line would
  hurried.set_full_key_reports(full);
  std::vector<hosts::terminal::InputEvent> c;
  for (std::size_t i = 0; i < bytes.size(); i += step) {
    hurried.feed(bytes.substr(i, step), c);
    hurried.expire(c);
  }
  for (const auto* events : {&a, &c})
    for (const hosts::terminal::InputEvent& e : *events)
      if (e.kind == hosts::terminal::InputEvent::Kind::Key && e.key.scan_code >= 0x80) std::abort();
  return 0;
}
