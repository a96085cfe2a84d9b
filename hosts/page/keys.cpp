// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/page/keys.h"

#include <array>
#include <utility>

namespace hosts::page {

namespace {

struct Place {
  std::string_view code;
  pc::Set1Key key;
};

// clang-format off
constexpr std::array kPlaces = {
    Place{"Escape", {0x01, false}}, Place{"Digit1", {0x02, false}}, Place{"Digit2", {0x03, false}},
    Place{"Digit3", {0x04, false}}, Place{"Digit4", {0x05, false}}, Place{"Digit5", {0x06, false}},
    Place{"Digit6", {0x07, false}}, Place{"Digit7", {0x08, false}}, Place{"Digit8", {0x09, false}},
    Place{"Digit9", {0x0A, false}}, Place{"Digit0", {0x0B, false}}, Place{"Minus", {0x0C, false}},
    Place{"Equal", {0x0D, false}}, Place{"Backspace", {0x0E, false}}, Place{"Tab", {0x0F, false}},
    Place{"KeyQ", {0x10, false}}, Place{"KeyW", {0x11, false}}, Place{"KeyE", {0x12, false}},
    Place{"KeyR", {0x13, false}}, Place{"KeyT", {0x14, false}}, Place{"KeyY", {0x15, false}},
    Place{"KeyU", {0x16, false}}, Place{"KeyI", {0x17, false}}, Place{"KeyO", {0x18, false}},
    Place{"KeyP", {0x19, false}}, Place{"BracketLeft", {0x1A, false}}, Place{"BracketRight", {0x1B, false}},
    Place{"Enter", {0x1C, false}}, Place{"ControlLeft", {0x1D, false}}, Place{"KeyA", {0x1E, false}},
    Place{"KeyS", {0x1F, false}}, Place{"KeyD", {0x20, false}}, Place{"KeyF", {0x21, false}},
    Place{"KeyG", {0x22, false}}, Place{"KeyH", {0x23, false}}, Place{"KeyJ", {0x24, false}},
    Place{"KeyK", {0x25, false}}, Place{"KeyL", {0x26, false}}, Place{"Semicolon", {0x27, false}},
    Place{"Quote", {0x28, false}}, Place{"Backquote", {0x29, false}}, Place{"ShiftLeft", {0x2A, false}},
    Place{"Backslash", {0x2B, false}}, Place{"KeyZ", {0x2C, false}}, Place{"KeyX", {0x2D, false}},
    Place{"KeyC", {0x2E, false}}, Place{"KeyV", {0x2F, false}}, Place{"KeyB", {0x30, false}},
    Place{"KeyN", {0x31, false}}, Place{"KeyM", {0x32, false}}, Place{"Comma", {0x33, false}},
    Place{"Period", {0x34, false}}, Place{"Slash", {0x35, false}}, Place{"ShiftRight", {0x36, false}},
    Place{"NumpadMultiply", {0x37, false}}, Place{"AltLeft", {0x38, false}}, Place{"Space", {0x39, false}},
    Place{"CapsLock", {0x3A, false}}, Place{"F1", {0x3B, false}}, Place{"F2", {0x3C, false}},
    Place{"F3", {0x3D, false}}, Place{"F4", {0x3E, false}}, Place{"F5", {0x3F, false}},
    Place{"F6", {0x40, false}}, Place{"F7", {0x41, false}}, Place{"F8", {0x42, false}},
    Place{"F9", {0x43, false}}, Place{"F10", {0x44, false}}, Place{"NumLock", {0x45, false}},
    Place{"ScrollLock", {0x46, false}}, Place{"Numpad7", {0x47, false}}, Place{"Numpad8", {0x48, false}},
    Place{"Numpad9", {0x49, false}}, Place{"NumpadSubtract", {0x4A, false}}, Place{"Numpad4", {0x4B, false}},
    Place{"Numpad5", {0x4C, false}}, Place{"Numpad6", {0x4D, false}}, Place{"NumpadAdd", {0x4E, false}},
    Place{"Numpad1", {0x4F, false}}, Place{"Numpad2", {0x50, false}}, Place{"Numpad3", {0x51, false}},
    Place{"Numpad0", {0x52, false}}, Place{"NumpadDecimal", {0x53, false}}, Place{"IntlBackslash", {0x56, false}},
    Place{"F11", {0x57, false}}, Place{"F12", {0x58, false}},
    Place{"NumpadEnter", {0x1C, true}}, Place{"ControlRight", {0x1D, true}}, Place{"NumpadDivide", {0x35, true}},
    Place{"PrintScreen", {0x37, true}}, Place{"AltRight", {0x38, true}}, Place{"Home", {0x47, true}},
    Place{"ArrowUp", {0x48, true}}, Place{"PageUp", {0x49, true}}, Place{"ArrowLeft", {0x4B, true}},
    Place{"ArrowRight", {0x4D, true}}, Place{"End", {0x4F, true}}, Place{"ArrowDown", {0x50, true}},
    Place{"PageDown", {0x51, true}}, Place{"Insert", {0x52, true}}, Place{"Delete", {0x53, true}},
    Place{"MetaLeft", {0x5B, true}}, Place{"MetaRight", {0x5C, true}}, Place{"ContextMenu", {0x5D, true}},
};
// clang-format on

}  // namespace

pc::Set1Key set1_key(std::string_view code, std::string_view key) {
  // A letter is the letter the layout types, wherever its key lies.
  if (key.size() == 1) {
    if (const std::uint8_t letter = pc::letter_scan_code(key[0]); letter != 0) return {letter, false};
  }
  for (const Place& p : kPlaces)
    if (p.code == code) return p.key;
  return {};
}

}  // namespace hosts::page
