// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's keyboard: system key → set-1 scan code, and its shift state.
#include "hosts/window/keyboard.h"

#include <gtest/gtest.h>

namespace hosts::window {
namespace {

constexpr pc::ShiftState kShift{true, false, false, false, false};

TEST(Set1Key, ScanCodesOfTheProgramsKeys) {
  // The codes the programs tell keys apart by.
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    pc::Set1Key key;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, {1, false}},
      {SDL_SCANCODE_1, SDLK_1, {2, false}},
      {SDL_SCANCODE_5, SDLK_5, {6, false}},
      {SDL_SCANCODE_Y, SDLK_y, {21, false}},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, {28, false}},
      {SDL_SCANCODE_N, SDLK_n, {49, false}},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, {57, false}},
      {SDL_SCANCODE_F1, SDLK_F1, {59, false}},
      {SDL_SCANCODE_F2, SDLK_F2, {60, false}},
      {SDL_SCANCODE_UP, SDLK_UP, {72, true}},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, {75, true}},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, {77, true}},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, {80, true}},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, {72, false}},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, {28, true}},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, {0x2A, false}},
      {SDL_SCANCODE_RALT, SDLK_RALT, {0x38, true}},
      {SDL_SCANCODE_MUTE, SDLK_MUTE, {0, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(set1_key(c.scancode, c.keycode), c.key) << "SDL scancode " << static_cast<int>(c.scancode);
}

TEST(Set1Key, LettersFollowTheLayoutOtherKeysTheirPlace) {
  // German QWERTZ: the key where a US keyboard has Z is labelled Y, and gives Y.
  EXPECT_EQ(set1_key(SDL_SCANCODE_Z, SDLK_y), (pc::Set1Key{0x15, false}));
  EXPECT_EQ(set1_key(SDL_SCANCODE_Y, SDLK_z), (pc::Set1Key{0x2C, false}));
  EXPECT_EQ(bios_key_word(set1_key(SDL_SCANCODE_Z, SDLK_y), kShift), 0x1559);
  // French AZERTY: A and Q swap, M sits where the US semicolon is.
  EXPECT_EQ(set1_key(SDL_SCANCODE_Q, SDLK_a), (pc::Set1Key{0x1E, false}));
  EXPECT_EQ(set1_key(SDL_SCANCODE_SEMICOLON, SDLK_m), (pc::Set1Key{0x32, false}));
  // ...and its digit row gives symbols unshifted, but the keys are still 1..5.
  EXPECT_EQ(set1_key(SDL_SCANCODE_1, SDLK_AMPERSAND), (pc::Set1Key{0x02, false}));
  EXPECT_EQ(bios_key_word(set1_key(SDL_SCANCODE_1, SDLK_AMPERSAND), {}), 0x0231);
  // A key that is no letter in the user's layout goes by its place.
  EXPECT_EQ(set1_key(SDL_SCANCODE_M, SDLK_COMMA), (pc::Set1Key{0x32, false}));
}

TEST(ShiftState, FromSdlsModifiersAndLocks) {
  const pc::ShiftState s = shift_state(KMOD_RSHIFT | KMOD_LALT | KMOD_CAPS);
  EXPECT_TRUE(s.shift);
  EXPECT_FALSE(s.ctrl);
  EXPECT_TRUE(s.alt);
  EXPECT_TRUE(s.caps_lock);
  EXPECT_FALSE(s.num_lock);
  const pc::ShiftState t = shift_state(KMOD_RCTRL | KMOD_NUM);
  EXPECT_TRUE(t.ctrl);
  EXPECT_TRUE(t.num_lock);
  EXPECT_FALSE(t.shift || t.alt || t.caps_lock);
}

TEST(HostKeys, AltEnterAndF11AreTheHostsOthersAreNot) {
  EXPECT_TRUE(is_fullscreen_toggle(SDL_SCANCODE_F11, false));
  EXPECT_TRUE(is_fullscreen_toggle(SDL_SCANCODE_F11, true));
  EXPECT_TRUE(is_fullscreen_toggle(SDL_SCANCODE_RETURN, true));
  EXPECT_TRUE(is_fullscreen_toggle(SDL_SCANCODE_KP_ENTER, true));
  EXPECT_FALSE(is_fullscreen_toggle(SDL_SCANCODE_RETURN, false));
  EXPECT_FALSE(is_fullscreen_toggle(SDL_SCANCODE_F1, true));
  EXPECT_FALSE(is_fullscreen_toggle(SDL_SCANCODE_F12, false));
}

}  // namespace
}  // namespace hosts::window
