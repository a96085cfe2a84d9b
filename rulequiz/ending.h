// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one way out of the rules quiz after start-up: the screen buffer released,
// then the closing screen.
#pragma once

#include <cstdint>
#include <string_view>

namespace rulequiz {

enum class EndReason : std::uint8_t {
  UserQuit,  // Escape during a question, or N at the prompt: status 0
  ScreenFileMissing,  // a screen file could not be opened: status 1
};

// Releases the screen buffer, clears the text screen and runs the closing screen,
// which ends the program. A non-empty failure message is shown there.
[[noreturn]] void end_program(EndReason reason, std::string_view failure_message = {});

}  // namespace rulequiz
