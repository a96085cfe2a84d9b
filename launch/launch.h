// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A program's start as a real process: its command line, the folder of its data
// files, then the host it runs in (a window; for a text-mode program the
// terminal it was started from when there is one).
#pragma once

#include "launch/command_line.h"

namespace launch {

// Runs `entry` as `program` with the arguments of main; its exit status.
int launch(const ProgramInfo& program, int (*entry)(), int argc, char** argv);

}  // namespace launch
