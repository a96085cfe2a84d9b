// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rulequiz/state.h"

namespace rulequiz {

namespace {
State g_state{};
}  // namespace

State& state() { return g_state; }

void reset_state() { g_state = State{}; }

}  // namespace rulequiz
