// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window host: the machine's screen in one window, fed by the system's
// keyboard, mouse and clock.
#pragma once

#include "hosts/process/process.h"

namespace hosts::window {

// Creates a machine and a window titled `title`, runs the program entry on them
// and returns its exit status (0 when the user closes the window). The program's
// files are those of `options.drive`. Without a display, or when the window
// cannot be made, one line on standard error says why and the result is 1.
int run_in_window(const char* title, int (*entry)(), const hosts::process::StartOptions& options = {});

}  // namespace hosts::window
