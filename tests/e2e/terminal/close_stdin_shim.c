// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

/* Preloaded into the quiz by a test: SIGUSR2 closes the process's standard input,
   as happens when whatever holds it lets go in mid-run. */
#include <signal.h>
#include <string.h>
#include <unistd.h>

static void close_stdin(int sig) {
  (void)sig;
  close(0);
}

__attribute__((constructor)) static void install(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = close_stdin;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGUSR2, &sa, 0);
}
