// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The two full-screen pictures, read from files in the current directory into the
// one 4,000-byte screen buffer: the title ("SCREEN2") and the quiz frame
// ("SCREEN1"). Each file is an image of text video memory: 2,000 cells row by row
// from the top-left corner, a character byte and an attribute byte each.
#pragma once

namespace rulequiz {

inline constexpr const char* kTitleScreenFile = "SCREEN2";
inline constexpr const char* kFrameScreenFile = "SCREEN1";

// Allocates screen_buffer, reads the title into it and shows it. No memory: the
// program ends with status 1. No file: the program's ending
// (ending.h).
void load_title_screen();
// Reads the frame over the title in screen_buffer; shows nothing. No file: the
// program's ending (ending.h).
void load_frame_screen();

}  // namespace rulequiz
