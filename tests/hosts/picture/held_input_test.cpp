// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the window and the page tell the machine as keys and buttons come and
// go, and above all what they let go when the user leaves (focus lost, page
// hidden): each key the machine holds goes up once, and the buttons.
#include "hosts/picture/held_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace hosts::picture {
namespace {

// Stands in for the machine: writes down what it is told.
struct Told {
  std::vector<std::string> said;
  void key_event(std::uint8_t code, bool pressed, std::uint16_t key_word) {
    char line[32];
    std::snprintf(line, sizeof line, pressed ? "down %02X %04X" : "up %02X", code, key_word);
    said.emplace_back(line);
  }
  void mouse_buttons(int buttons) { said.push_back("buttons " + std::to_string(buttons)); }
};

// One thing the user does: a key down or up (`code` what the layout maps the
// key to now, or for a release what it would be let go as when not held), the
// buttons, or leaving.
struct Step {
  enum Kind : std::uint8_t { Down, Up, Buttons, Leave } kind;
  const char* key = "";
  pc::Set1Key code{};
  int buttons = 0;
};
Step down(const char* key, std::uint8_t code, bool extended = false) { return {Step::Down, key, {code, extended}}; }
Step up(const char* key, std::uint8_t unheld = 0) { return {Step::Up, key, {unheld, false}}; }
Step buttons(int held) { return {Step::Buttons, "", {}, held}; }
Step leave() { return {Step::Leave}; }

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::vector<std::string> told;
  bool last_leave_told = true;  // what the last leaving returned
};

// The steps played on one host's held input, the way the hosts play them: a
// press asks which key it goes to first.
struct Played {
  std::vector<std::string> said;
  bool last_leave_told = false;
  int buttons_after = -1;
};
Played play(const std::vector<Step>& steps) {
  HeldInput<std::string> held;
  Told to;
  Played p;
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Down: {
        const pc::Set1Key k = held.key_for(s.key, s.code);
        held.press(to, s.key, k, static_cast<std::uint16_t>(k.code << 8));
        break;
      }
      case Step::Up: held.release(to, s.key, s.code); break;
      case Step::Buttons: held.buttons(to, s.buttons); break;
      case Step::Leave: p.last_leave_told = held.release_all(to); break;
    }
  }
  p.said = to.said;
  p.buttons_after = held.buttons();
  return p;
}

TEST(HeldInput, LeavingLetsGoOfEachKeyTheMachineHoldsAndTheButtons) {
  const Case cases[] = {
      {"nothing held", {leave()}, {}, false},
      {"a key held", {down("KeyA", 0x1E), leave()}, {"down 1E 1E00", "up 1E"}},
      {"a key let go before", {down("KeyA", 0x1E), up("KeyA"), leave()}, {"down 1E 1E00", "up 1E"}, false},
      {"two keys of one code, as Enter and the keypad's",
       {down("Enter", 0x1C), down("NumpadEnter", 0x1C, true), leave()},
       {"down 1C 1C00", "down 1C 1C00", "up 1C"}},
      {"one of two keys of one code let go",
       {down("Enter", 0x1C), down("NumpadEnter", 0x1C, true), up("Enter"), leave()},
       {"down 1C 1C00", "down 1C 1C00", "up 1C"},
       false},
      {"keys go up in the order of their codes",
       {down("KeyS", 0x1F), down("ArrowUp", 0x48, true), down("KeyA", 0x1E), leave()},
       {"down 1F 1F00", "down 48 4800", "down 1E 1E00", "up 1E", "up 1F", "up 48"}},
      {"a button held", {buttons(1), leave()}, {"buttons 1", "buttons 0"}},
      {"a button let go before", {buttons(2), buttons(0), leave()}, {"buttons 2", "buttons 0"}, false},
      {"keys and buttons",
       {down("Space", 0x39), buttons(5), leave()},
       {"down 39 3900", "buttons 5", "up 39", "buttons 0"}},
      {"left twice",
       {down("KeyA", 0x1E), buttons(1), leave(), leave()},
       {"down 1E 1E00", "buttons 1", "up 1E", "buttons 0"},
       false},
      {"a key of code 0 is none", {down("Lang1", 0), leave()}, {}, false},
  };
  for (const Case& c : cases) {
    const Played p = play(c.steps);
    EXPECT_EQ(p.said, c.told) << c.what;
    EXPECT_EQ(p.last_leave_told, c.last_leave_told) << c.what;
    EXPECT_EQ(p.buttons_after, 0) << c.what;
  }
}

// A key goes up, and repeats, as the key its press went to, whatever the
// layout maps it to since; a key not held goes up as it maps now, where the
// host lets such keys go (the window), or not at all (the page).
TEST(HeldInput, AReleaseGoesWhereItsPressWent) {
  const Case cases[] = {
      {"the layout changed while Q was held",
       {down("KeyQ", 0x10), down("KeyQ", 0x1E), up("KeyQ", 0x1E)},
       {"down 10 1000", "down 10 1000", "up 10"}},
      {"a key pressed before the window had the focus", {up("KeyA", 0x1E)}, {"up 1E"}},
      {"a key pressed before the page was shown", {up("KeyA")}, {}},
      {"let go after leaving", {down("KeyA", 0x1E), leave(), up("KeyA")}, {"down 1E 1E00", "up 1E"}},
      {"let go after leaving, in the window",
       {down("KeyA", 0x1E), leave(), up("KeyA", 0x1E)},
       {"down 1E 1E00", "up 1E", "up 1E"}},
      {"pressed again after leaving, as the layout maps it now",
       {down("KeyQ", 0x10), leave(), down("KeyQ", 0x1E), leave()},
       {"down 10 1000", "up 10", "down 1E 1E00", "up 1E"}},
  };
  for (const Case& c : cases) EXPECT_EQ(play(c.steps).said, c.told) << c.what;
}

}  // namespace
}  // namespace hosts::picture
