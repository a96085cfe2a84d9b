#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs the tests as a busy machine runs them: `make test` (or the make target
# given, e.g. test-sanitize, with any make arguments after it) beside as many
# busy loops as the machine has cores. Its status is the make's.
#   scripts/test-under-load.sh [target [make arguments...]]
# The loops go however the run ends: at its end, on Ctrl+C or a signal, and,
# since each loop runs only while this script does, even when it is killed
# outright.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
target=${1:-test}
shift $(($# > 0 ? 1 : 0))

loops=$(nproc 2>/dev/null || echo 2)
self=$$
loop_pids=()
make_pid=

stop() {
  # The make and everything it started share its process group.
  [[ -n $make_pid ]] && kill -TERM -- "-$make_pid" 2>/dev/null
  ((${#loop_pids[@]})) && kill "${loop_pids[@]}" 2>/dev/null
  wait 2>/dev/null
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

for ((i = 0; i < loops; ++i)); do
  # Arithmetic in the shell itself, starting nothing; a look at whether this
  # script still runs every few thousand rounds (kill -0 is the shell's own).
  sh -c 'while kill -0 "$1" 2>/dev/null; do i=0; while [ $i -lt 5000 ]; do i=$((i + 1)); done; done' \
    busy-loop "$self" &
  loop_pids+=($!)
done
echo "test-under-load: make $target $* beside $loops busy loops"

# In a process group of its own, so that a signal to this script reaches all of
# it; waited for in the background, so that the traps above run at once.
setsid make "$target" "$@" &
make_pid=$!
wait "$make_pid"
status=$?
make_pid=
exit "$status"
