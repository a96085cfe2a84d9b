// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "pc/host.h"

namespace hosts::process {

namespace {

// The first ending signal that came since the handlers went in.
volatile sig_atomic_t g_ending_signal = 0;

void on_ending_signal(int sig) {
  if (g_ending_signal == 0) g_ending_signal = sig;
}

// At its default action, which ends the process: neither ignored nor handled by
// whoever started us or by the caller.
bool at_default(const struct sigaction& sa) { return sa.sa_handler == SIG_DFL && (sa.sa_flags & SA_SIGINFO) == 0; }

// The signals whose default action does not end the process (it ignores them,
// stops or continues), and the two no handler can take.
constexpr int kNotEnding[] = {SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGKILL, SIGSTOP};

bool ends_from_outside(int sig) {
  for (const int n : kNotEnding)
    if (sig == n) return false;
  for (const int n : kFaultSignals)
    if (sig == n) return false;
  if (sig == SIGPIPE) return false;
  // The system keeps some numbers for itself (its threads' own signals): they
  // cannot be looked at.
  struct sigaction now {};
  return ::sigaction(sig, nullptr, &now) == 0;
}

}  // namespace

const std::vector<int>& ending_signals() {
  static const std::vector<int> list = [] {
    std::vector<int> out;
    for (int sig = 1; sig <= SIGRTMAX && sig < NSIG; ++sig)
      if (ends_from_outside(sig)) out.push_back(sig);
    return out;
  }();
  return list;
}

void prepare_standard_descriptors() {
  // Lowest first: open() takes the lowest free descriptor, which is then the one
  // being filled.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
  // A caller's own handler stays; the default action (the end of the program) goes.
  struct sigaction before {};
  if (::sigaction(SIGPIPE, nullptr, &before) == 0 && at_default(before)) ::signal(SIGPIPE, SIG_IGN);
}

bool set_in_environment(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

DefaultForAWhile::DefaultForAWhile(const char* name, const char* value) : name_(name) {
  if (std::getenv(name) == nullptr) given_ = ::setenv(name, value, 0) == 0;
}

DefaultForAWhile::~DefaultForAWhile() {
  if (given_) ::unsetenv(name_);
}

EndingSignals::EndingSignals() {
  g_ending_signal = 0;
  struct sigaction ours {};
  ours.sa_handler = on_ending_signal;
  ::sigemptyset(&ours.sa_mask);
  // No SA_RESTART: a poll or a write blocked when the signal comes returns EINTR.
  ours.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int sig : ending_signals()) {
    const auto i = static_cast<std::size_t>(sig);
    struct sigaction before {};
    if (::sigaction(sig, nullptr, &before) != 0 || !at_default(before)) continue;
    installed_[i] = ::sigaction(sig, &ours, &previous_[i]) == 0;
  }
}

EndingSignals::~EndingSignals() { restore(); }

void EndingSignals::restore() {
  for (const int sig : ending_signals()) {
    const auto i = static_cast<std::size_t>(sig);
    if (installed_[i]) ::sigaction(sig, &previous_[i], nullptr);
    installed_[i] = false;
  }
}

int EndingSignals::pending() { return g_ending_signal; }

void EndingSignals::throw_if_signalled() {
  if (const int sig = g_ending_signal; sig != 0) throw pc::ProgramExit{128 + sig};
}

int EndingSignals::end(int status) {
  // Put back first, read after: a signal that comes in between meets its
  // default action and ends the process itself.
  restore();
  const int sig = g_ending_signal;
  if (sig == 0) return status;
  g_ending_signal = 0;
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  return 128 + sig;
}

}  // namespace hosts::process
