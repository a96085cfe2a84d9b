// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The keyboard services both quizzes lean on.
#pragma once

namespace common {

// Drops every key waiting in the type-ahead buffer (DOS function 0Ch, AL = 0);
// none is read. With an empty buffer it changes nothing.
void flush_keys();

}  // namespace common
