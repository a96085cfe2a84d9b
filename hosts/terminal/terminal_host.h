// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal host: runs a text-mode program right in the terminal it was
// started from. The 80 × 25 screen is drawn on the terminal's alternate screen;
// keys come from the terminal's input. Whatever way the program ends, the
// terminal is left as it was found: main screen, colours, cursor, modes.
#pragma once

#include <string>

#include "hosts/process/process.h"

namespace hosts::terminal {

// Standard input and standard output are both terminals and TERM names one that
// can be driven (set, and not "dumb").
bool usable();
// What keeps the terminal from being used, in words for the user ("standard
// input is not a terminal", "TERM is dumb: ..."); empty when it is usable.
std::string unusable_reason();

// Runs `entry` on a new machine in this terminal; returns its exit status (130
// when the user breaks it off with Ctrl+C). The program's files are those of
// `options.drive`. The caller checked usable().
int run_in_terminal(int (*entry)(), const hosts::process::StartOptions& options = {});

}  // namespace hosts::terminal
