// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// hosts/process/process.h's EndingSignals, each case in a process of its own (death
// tests): what an ending signal does while it lives, what stays the caller's,
// and how the process ends afterwards. The child's own checks end it with a
// code of their own, which the failure message shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hosts/process/process.h"
#include "pc/host.h"

namespace {

using hosts::process::ending_signals;
using hosts::process::EndingSignals;

bool handled_by(int sig, void (*handler)(int)) {
  struct sigaction now {};
  return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == handler;
}

class EndingSignalsDeathTest : public ::testing::TestWithParam<int> {};

// Only noted while it lives (the process goes on), thrown as 128 + n at the next
// wait, and the process ended by the same signal once the host has restored
// what it took. Exit codes: 1 not noted, 2 not thrown as 128 + n, 3 end() did
// not end the process.
TEST_P(EndingSignalsDeathTest, IsNotedThrownAtTheWaitAndEndsTheProcessAtTheEnd) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        ::signal(sig, SIG_DFL);
        EndingSignals ending;
        ::raise(sig);
        if (EndingSignals::pending() != sig) ::_exit(1);
        int thrown = 0;
        try {
          EndingSignals::throw_if_signalled();
        } catch (const pc::ProgramExit& e) {
          thrown = e.status;
        }
        if (thrown != 128 + sig) ::_exit(2);
        ending.end(0);
        ::_exit(3);
      },
      ::testing::KilledBySignal(sig), "");
}

INSTANTIATE_TEST_SUITE_P(EachOfTheList, EndingSignalsDeathTest, ::testing::ValuesIn(ending_signals()),
                         [](const ::testing::TestParamInfo<int>& param) {
                           const char* abbrev = ::sigabbrev_np(param.param);
                           return abbrev != nullptr ? std::string("SIG") + abbrev : std::to_string(param.param);
                         });

// The list is the system's: every signal whose default action ends the process,
// those of this system alone and the real-time ones among them; none that a
// default ignores, stops or continues with, nor the faults, nor SIGPIPE.
TEST(EndingSignalsList, HoldsEverySignalThatEndsTheProcessFromOutside) {
  const std::vector<int>& list = ending_signals();
  const auto has = [&list](int sig) { return std::find(list.begin(), list.end(), sig) != list.end(); };
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
                        SIGPROF, SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX})
    EXPECT_TRUE(has(sig)) << ::sigdescr_np(sig);
  for (const int sig : {SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGKILL, SIGSTOP, SIGPIPE,
                        SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    EXPECT_FALSE(has(sig)) << ::sigdescr_np(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) EXPECT_TRUE(has(sig)) << "real-time signal " << sig;
}

int g_caller_saw = 0;
void callers_handler(int sig) { g_caller_saw = sig; }

// nohup's ignored hang-up stays ignored, and a handler of the caller's own stays
// and runs; neither is noted, and end() returns the program's status. Exit codes:
// 1 noted, 2 the caller's handler did not run, 3 the status changed, 4 the
// dispositions changed.
TEST(EndingSignalsCallerDeathTest, IgnoredAndHandledSignalsStayTheCallers) {
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGUSR2, callers_handler);
        EndingSignals ending;
        ::raise(SIGHUP);
        ::raise(SIGUSR2);
        if (EndingSignals::pending() != 0) ::_exit(1);
        if (g_caller_saw != SIGUSR2) ::_exit(2);
        if (ending.end(7) != 7) ::_exit(3);
        if (!handled_by(SIGHUP, SIG_IGN) || !handled_by(SIGUSR2, callers_handler)) ::_exit(4);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Without a signal, end() returns the status, and the default actions are back,
// as they are when the object goes without end(). Exit codes: 1 nothing put in,
// 2 the status changed, 3 not put back by end(), 4 not put back on going.
TEST(EndingSignalsCallerDeathTest, WithoutASignalTheStatusAndTheDefaultsComeBack) {
  EXPECT_EXIT(
      {
        ::signal(SIGINT, SIG_DFL);
        {
          EndingSignals ending;
          if (handled_by(SIGINT, SIG_DFL)) ::_exit(1);
          if (ending.end(5) != 5) ::_exit(2);
          if (!handled_by(SIGINT, SIG_DFL)) ::_exit(3);
        }
        { EndingSignals ending; }
        if (!handled_by(SIGINT, SIG_DFL)) ::_exit(4);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A second signal of the kind, while the host is still restoring, ends the
// process at once.
TEST(EndingSignalsCallerDeathTest, ASecondSignalEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        ::signal(SIGTERM, SIG_DFL);
        EndingSignals ending;
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        ::_exit(1);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// A wait blocked in the system when the signal comes returns (EINTR) rather than
// being restarted, so the host gets to throw. A byte comes two seconds after the
// signal, for a read that was restarted to end with. Exit codes: 1 the read did
// not return EINTR, 2 not noted.
TEST(EndingSignalsCallerDeathTest, ABlockedReadReturnsWhenOneComes) {
  EXPECT_EXIT(
      {
        ::signal(SIGALRM, SIG_DFL);
        EndingSignals ending;
        int p[2];
        if (::pipe(p) != 0) ::_exit(9);
        // The signal is for the reading thread alone.
        sigset_t alarm_only;
        ::sigemptyset(&alarm_only);
        ::sigaddset(&alarm_only, SIGALRM);
        ::pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);
        std::thread late([&p] {
          std::this_thread::sleep_for(std::chrono::seconds(3));
          [[maybe_unused]] const ssize_t w = ::write(p[1], "x", 1);
        });
        late.detach();
        ::pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);
        ::alarm(1);
        char c = 0;
        const ssize_t n = ::read(p[0], &c, 1);
        if (n != -1 || errno != EINTR) ::_exit(1);
        if (EndingSignals::pending() != SIGALRM) ::_exit(2);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
