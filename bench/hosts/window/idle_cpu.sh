#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Idle cost of the window host: starts Xvfb, opens a real window with a program
# waiting for a key, and reports the CPU it uses over 10 s as a share of one core,
# next to a bare SDL2 window doing the same wait. Programs are looked for beside
# this script (the build folder).
#   idle_cpu.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-10}
target_percent=0.5

for tool in Xvfb; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is not installed (make test-deps)" >&2; exit 1; }
done

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n "${fifo_dir:-}" ]] && rm -rf "$fifo_dir"
}
trap cleanup EXIT

# A free display number, from the server itself.
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/display" 2>/dev/null &
pids+=($!)
read -r display_number <"$fifo_dir/display"
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY

# CPU time of a process in nanoseconds (first field of schedstat).
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

measure() {  # name, command...
  local name=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 2  # start-up and first picture are not idle
  kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: $name did not start" >&2; exit 1; }
  local t0 c0 t1 c1
  t0=$(date +%s%N)
  c0=$(cpu_ns "$pid")
  sleep "$seconds"
  c1=$(cpu_ns "$pid")
  t1=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v name="$name" -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%-34s %6.3f %% of one core\n", name, 100 * c / t }'
}

echo "Idle CPU over ${seconds} s in a window under Xvfb ($DISPLAY), target <= ${target_percent} %:"
measure "bare SDL2 wait (baseline)" "$here/sdl_bare_wait"
measure "window host, graphics screen" "$here/sdl_idle_window" graphics
measure "window host, text screen" "$here/sdl_idle_window" text
measure "window host, text with blinking" "$here/sdl_idle_window" blink
# The quizzes themselves, at their first screen (they read their data files from
# the current directory, which is the build folder).
cd "$here"
[[ -x "$here/signquiz" ]] && measure "signquiz at its first menu" "$here/signquiz"
[[ -x "$here/rulequiz" ]] && measure "rulequiz at its title screen" "$here/rulequiz"
exit 0
