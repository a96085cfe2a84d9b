// The rules quiz's control flow: start-up, the title, tests of 20 questions on the
// frame, the score window and the try-again prompt, and the ending.
#pragma once

#include <cstdint>
#include <string_view>

namespace rulequiz {

// Program entry. Ends through the closing screen, or with status 1 when the screen
// buffer cannot be allocated.
int program_main();

enum class EndReason : std::uint8_t {
  UserQuit,  // Escape during a question, or N at the prompt: status 0
  ScreenFileMissing,  // a screen file could not be opened: status 1
};

// Releases the screen buffer, clears the text screen and runs the closing screen,
// which ends the program. A non-empty failure message is shown there.
[[noreturn]] void end_program(EndReason reason, std::string_view failure_message = {});

}  // namespace rulequiz
