// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The keys and mouse buttons a host has told the machine are down. A release
// goes to the set-1 key its press went to, and when the host loses the user
// (the window its focus, the page its visibility) everything still down is let
// go at once, each key the machine holds once, however many of the system's
// keys gave it. `SystemKey` is the host's own name for a key: SDL's scan code,
// the page's KeyboardEvent.code. What is told goes to `To`, the machine or a
// stand-in with its key_event and mouse_buttons.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "pc/bios_keyboard.h"

namespace hosts::picture {

template <typename SystemKey>
class HeldInput {
 public:
  // The set-1 key the press of `key` went to while it is held, else `mapped`:
  // a repeat or a release goes where the first press went, whatever the
  // layout did since.
  pc::Set1Key key_for(const SystemKey& key, pc::Set1Key mapped) const {
    const auto it = find(key);
    return it == keys_.end() ? mapped : it->second;
  }

  // `key` went down as the set-1 key `k` (a code of 0 is no key, and is not told).
  template <typename To>
  bool press(To& to, const SystemKey& key, pc::Set1Key k, std::uint16_t key_word) {
    if (k.code == 0) return false;
    if (find(key) == keys_.end()) keys_.emplace_back(key, k);
    down_[index(k)] = true;
    to.key_event(k.code, true, key_word);
    return true;
  }

  // `key` went up: its press's set-1 key goes up, or `unheld` for a key whose
  // press was not told here (none when its code is 0). Whether one was told.
  template <typename To>
  bool release(To& to, const SystemKey& key, pc::Set1Key unheld) {
    pc::Set1Key k = unheld;
    if (const auto it = find(key); it != keys_.end()) {
      k = it->second;
      keys_.erase(it);
    }
    if (k.code == 0) return false;
    down_[index(k)] = false;
    to.key_event(k.code, false, 0);
    return true;
  }

  // The buttons now held (bit 0 left, bit 1 right, bit 2 middle), told.
  template <typename To>
  void buttons(To& to, int held) {
    buttons_ = held;
    to.mouse_buttons(held);
  }
  int buttons() const { return buttons_; }

  // Every key the machine holds goes up, in the order of their codes, and then
  // the buttons; the system's keys are forgotten, so that a release that comes
  // after is one of a key not held. Whether anything was told.
  template <typename To>
  bool release_all(To& to) {
    bool told = false;
    for (std::size_t code = 1; code < down_.size(); ++code) {
      if (!down_[code]) continue;
      down_[code] = false;
      to.key_event(static_cast<std::uint8_t>(code), false, 0);
      told = true;
    }
    keys_.clear();
    if (buttons_ != 0) {
      buttons(to, 0);
      told = true;
    }
    return told;
  }

 private:
  using Held = std::vector<std::pair<SystemKey, pc::Set1Key>>;
  typename Held::const_iterator find(const SystemKey& key) const {
    return std::find_if(keys_.begin(), keys_.end(), [&](const auto& held) { return held.first == key; });
  }
  static std::size_t index(pc::Set1Key k) { return static_cast<std::size_t>(k.code & 0x7F); }

  Held keys_;  // the system's keys held, with the set-1 key each went to
  std::array<bool, 128> down_{};  // by set-1 code: what the machine was told is down
  int buttons_ = 0;
};

}  // namespace hosts::picture
