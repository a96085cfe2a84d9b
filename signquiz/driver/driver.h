// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The sign quiz's entry.
#pragma once

namespace signquiz {

// Runs the program on the machine now running; never returns but through the
// program's exit (the platform unwinds it to the caller of run_program).
int program_main();

}  // namespace signquiz
