// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a host that runs as a real process does first, before it opens anything:
// descriptors 0, 1 and 2 are made to be something, and a reader that has gone
// away cannot kill the program. And how such a process ends by a signal: the one
// list of the signals that end it, each turned into the program's unwinding at
// the host's next wait.
#pragma once

#include <signal.h>

#include <array>
#include <string>
#include <vector>

#include "pc/drive.h"

namespace hosts::process {

// How a real-process host starts the machine.
struct StartOptions {
  // The drive the host mounts on its machine, which holds the program's files
  // (the caller's, kept for the run); none: no file is found.
  pc::Drive* drive = nullptr;
  bool fullscreen = false;  // a window starts full screen
  std::string program = "screen";  // the command name, which names its screenshots
  std::string app_id;  // the desktop entry's ID, which a window's class names; empty: SDL's own
};

// Opens /dev/null on each of standard input, output and error that is closed, so
// that the next descriptor the process opens (the display's connection, a data
// file) can never be taken for one of them; and ignores SIGPIPE, so that a write
// to a pipe nobody reads fails instead of ending the program. Safe to call more
// than once.
void prepare_standard_descriptors();

// Whether the environment gives `name` a value that is not empty.
bool set_in_environment(const char* name);

// While it lives, the environment gives `name` the value `value`, unless it gave
// it one already (the user's own stays); then it is taken out again, so that the
// environment is as it was found. For a library that reads a variable only while
// it starts.
class DefaultForAWhile {
 public:
  DefaultForAWhile(const char* name, const char* value);
  ~DefaultForAWhile();
  DefaultForAWhile(const DefaultForAWhile&) = delete;
  DefaultForAWhile& operator=(const DefaultForAWhile&) = delete;

 private:
  const char* name_;
  bool given_ = false;
};

// The signals whose default action ends the process and that come from outside
// it at any moment: a user, a shell, a session going, a limit reached, a power
// failure, a real-time signal. Every real-process host turns them into the same
// unwinding at its next wait, so the window or the terminal is restored before
// the process ends by the signal. Taken from the system's own numbers, 1 to
// SIGRTMAX, less the few whose default action is to ignore, stop or continue,
// the two that cannot be caught, and those the system keeps for itself. SIGPIPE
// is not among them: prepare_standard_descriptors ignores it, and a write to a
// reader that has gone fails instead. The faults (kFaultSignals) are not either:
// they come from the program's own instruction and cannot wait for a wait.
const std::vector<int>& ending_signals();

// The signals a fault of the program's own raises, whose default action ends
// the process.
inline constexpr std::array<int, 7> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// While it lives, each of ending_signals() that was at its default action only
// notes that it came; a signal the caller ignores (nohup, a shell's background
// job) or handles stays theirs. The handlers reset themselves once run, so a
// second signal of the kind ends the process at once, and they leave system
// calls interrupted (EINTR), so a blocking wait returns. One at a time.
class EndingSignals {
 public:
  EndingSignals();
  // Puts back the dispositions it found, unless end() has.
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The first ending signal that came, or 0. Async-signal-safe.
  static int pending();
  // Throws ProgramExit{128 + n} once signal n has come. Every wait of a host
  // calls it, before it blocks and after it wakes.
  static void throw_if_signalled();

  // Called once the host has restored what it took: the dispositions go back as
  // they were found; then, when an ending signal came, the process ends by it (at
  // its default action, raised again), or 128 + n should it still run. Otherwise
  // `status`.
  int end(int status);

 private:
  void restore();

  // By signal number.
  std::array<struct sigaction, NSIG> previous_{};
  std::array<bool, NSIG> installed_{};
};

}  // namespace hosts::process
