// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/closing_screen.h"

#include <array>
#include <string>

#include "pc/bios_keyboard.h"
#include "pc/dos.h"
#include "pc/text_video.h"

namespace common {

namespace {

// Texts 1 to 5, each with the line ends that follow it. Printed from the top-left
// corner of an empty screen they fill rows 1 to 24 without scrolling: the title on
// row 1, the rule on row 2, the question on row 4, the notice on rows 6 to 23 and
// the prompt on row 24. No row reaches column 80, so no line wraps by itself.
constexpr std::string_view kTitle = "                    Road quizzes: practice for the driving test\n";
constexpr std::string_view kRule = "    -------------------------------------------------------------------------\n\n";
constexpr std::string_view kQuestion = "Well ! how did you score ?\n\n";

constexpr std::array<std::string_view, kClosingNoticeRows> kNotice = {
    "    Thank you for practising with us.",
    "",
    "    These quizzes are here to help you get ready for the driving test. A good",
    "    score is a fine start, but nothing takes the place of lessons with a",
    "    qualified instructor and plenty of practice on the road.",
    "",
    "    Read the Highway Code, and then read it again. It sets out the rules for",
    "    everyone who uses the road, the signs and the road markings, and the",
    "    stopping distances that so many questions turn on. The rules change from",
    "    time to time, so make sure that your copy is the current edition.",
    "",
    "    On every drive, remember:",
    "      - mirrors, signal, manoeuvre, and look round before you move off;",
    "      - keep to a speed at which you can stop in the distance you can see;",
    "      - give people walking, cycling and riding horses plenty of room.",
    "",
    "    Come back and try again whenever you like. Good luck, and drive safely!",
    "",
};

constexpr std::string_view kPrompt = "                            Press any key for DOS";
constexpr std::string_view kFarewell = "                                Bye for now !\n";

constexpr int kScrollLineEnds = 36;
constexpr int kFarewellAfterLineEnd = 11;

// The failure line fits row 25 without reaching column 80, so printing it never
// scrolls; it stops at its first line end.
std::string_view failure_row_text(std::string_view message) {
  message = message.substr(0, message.find('\n'));
  return message.substr(0, pc::kTextCols - 1);
}

}  // namespace

void show_closing_screen(void (*pause_two_ticks)(), int exit_status, std::string_view failure_message) {
  if (!failure_message.empty()) {
    pc::report_error(failure_message);
    // Row 25 first, then back to the top-left corner: rows 1 to 24 come out just as
    // they do without a failure, and the scroll carries the line away with the rest.
    pc::move_cursor(1, pc::kTextRows);
    pc::print_stdout(failure_row_text(failure_message));
    pc::move_cursor(1, 1);
  }

  pc::print_stdout(kTitle);
  pc::print_stdout(kRule);
  pc::print_stdout(kQuestion);
  for (const std::string_view row : kNotice) {
    pc::print_stdout(row);
    pc::print_stdout("\n");
  }
  pc::print_stdout(kPrompt);

  // The key is only waited for, never read: it stays in the buffer for whatever
  // runs next.
  while (!pc::bios_key_ready()) {
  }

  for (int line_end = 1; line_end <= kScrollLineEnds; ++line_end) {
    pc::print_stdout("\n");
    pause_two_ticks();
    if (line_end == kFarewellAfterLineEnd) pc::print_stdout(kFarewell);
  }
  pc::exit_program(exit_status);
}

}  // namespace common
