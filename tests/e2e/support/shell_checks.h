// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the terminal tests check in a tmux pane once a program has left it: the
// shell's main screen back with its cursor, the shell reading again and the
// status it reports; and the pane's terminal modes as the shell's stty reads
// them, to compare before and after.
#pragma once

#include <filesystem>
#include <string>

#include "tests/e2e/support/tmux_session.h"

namespace tmux {

// After the program: main screen, cursor shown, and a shell that answers with
// `status` as the program's exit status ($?). Each failure is a test failure.
void expect_shell_back(const Session& t, const std::string& status);

// The saved modes of the pane's terminal as `stty -g` gives them, through
// `file`; empty when the shell never wrote them.
std::string stty_modes(const Session& t, const std::filesystem::path& file);

}  // namespace tmux
