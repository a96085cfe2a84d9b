#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make figures: the quizzes measured side by side with bare baselines in one run,
# printed as one table.
#   - CPU while waiting at a menu (both quizzes in a window under Xvfb, the rules
#     quiz in a terminal under tmux) against a bare SDL2 window / a bare terminal
#     program waiting the same way;
#   - peak memory of a whole scripted sign quiz test in the window against a bare
#     SDL2 window of the same size;
#   - time from start to the first frame on view against the same bare window,
#     and the whole process's CPU for a start and an exit against it;
#   - time from a mouse motion to the frame that shows it, against a bare window
#     and against the floor (a minimal port of our own, bench/hosts/window), and
#     its 50th and 99th percentiles with as many busy loops beside it as the
#     quiz's own test has cores to spare (four);
#   each timed ratio the median of runs taken in turns with the bare window's,
#   given with the lowest and highest;
#   - time from a request to end (close, SIGTERM, SIGHUP) in mid-test to the end;
#   - the instructions a start and an exit execute, against the bare window, and
#     those of 200 pointer moves against the floor, at 909 x 682 and at
#     1920 x 1440, counted under valgrind, each counted twice;
#   - the peer, a DOS emulator from the system's packages (dosbox) when it is
#     installed: idle CPU at its own prompt, resident memory, and a move's latency
#     with our own EGA pointer program (ega_pointer.asm, assembled by nasm);
#   - the benchmarks: kernel ratios, 20-question runs, terminal bytes per cell.
# Programs are looked for beside this script (the build folder).
#   figures [idle seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-10}
runs=21  # first-frame timings: the median of this many starts of each
sweep_runs=7  # pointer moves: the median of this many sweeps of each, in turns

for tool in Xvfb openbox xprop xdotool xwininfo tmux awk; do
  command -v "$tool" >/dev/null || { echo "figures: $tool is not installed (make test-deps)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
tmux_socket="figures-$$"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on a display number of its own choosing.
mkfifo "$work/display"
# -noreset: a client that opens and closes the display just before it opens it
# again (SDL 1.2, as the peer starts) must not meet the server resetting.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
read -r display_number <"$work/display"
export DISPLAY=":$display_number"
# A second, larger one for the counts at 1920 x 1440.
mkfifo "$work/display-large"
Xvfb -displayfd 3 -noreset -screen 0 2048x1536x24 -nolisten tcp 3>"$work/display-large" 2>/dev/null &
pids+=($!)
read -r large_display_number <"$work/display-large"
export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY
cd "$here"  # the quizzes read their data files from the current folder

rows=()
row() { rows+=("$(printf '%-58s %12s %12s %10s %s' "$@")"); }

cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
# Share of one core used by a process over `seconds`, in per cent.
cpu_share() {
  local pid=$1 t0 c0 t1 c1
  t0=$(date +%s%N)
  c0=$(cpu_ns "$pid")
  sleep "$seconds"
  c1=$(cpu_ns "$pid")
  t1=$(date +%s%N)
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * c / t }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
within() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "met" : "NOT MET" }'; }

# Starts a program in a window and waits until it has a visible one; its pid.
start_windowed() {  # title, command...
  local title=$1
  shift
  "$@" >/dev/null 2>&1 </dev/null &
  local pid=$!
  pids+=("$pid")
  if ! timeout 10 xdotool search --sync --onlyvisible --name "$title" >/dev/null 2>&1; then
    echo "figures: no window titled '$title'" >&2
    exit 1
  fi
  echo "$pid"
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

echo "Measuring (about $((6 * seconds + 560)) s)..." >&2

# ---- CPU while waiting ----------------------------------------------------------------
pid=$(start_windowed "bare wait" ./sdl_bare_wait)
sleep 2
bare_cpu=$(cpu_share "$pid")
stop "$pid"
row "idle CPU: bare SDL2 window (baseline)" "$bare_cpu %" "-" "-" ""
for quiz in "signquiz:Road sign quiz:at its first menu" "rulequiz:Rules of the road quiz:at its title screen"; do
  IFS=: read -r program title where <<<"$quiz"
  pid=$(start_windowed "$title" "./$program")
  sleep 2  # start-up and the first picture are not idle
  share=$(cpu_share "$pid")
  stop "$pid"
  row "idle CPU: $program in the window, $where" "$share %" "$bare_cpu %" "<= 0.5 %" "$(within "$share" 0.5)"
done

tmux_idle() {  # command
  tmux -L "$tmux_socket" -f /dev/null new-session -d -x 80 -y 25 -c "$here" -s idle "exec $1"
  sleep 2
  local pid
  pid=$(tmux -L "$tmux_socket" list-panes -t idle -F '#{pane_pid}')
  cpu_share "$pid"
  tmux -L "$tmux_socket" kill-session -t idle
}
tty_bare=$(tmux_idle ./bare_tty_wait)
row "idle CPU: bare terminal wait (baseline)" "$tty_bare %" "-" "-" ""
tty_quiz=$(tmux_idle ./rulequiz)
row "idle CPU: rulequiz in a terminal (tmux)" "$tty_quiz %" "$tty_bare %" "<= 0.5 %" "$(within "$tty_quiz" 0.5)"

# ---- Time to the first frame on view, and CPU of a start and an exit ----------------------
# Starts a command with the probe in front of SDL and waits (at most 5 s) for its
# first frame on view, the first presented once its window is exposed; its pid in
# probe_pid.
start_probed() {
  rm -f "$work/frame"
  FIRST_FRAME_FILE="$work/frame" LD_PRELOAD="$here/libpresent_probe.so" "$@" >/dev/null 2>&1 </dev/null &
  probe_pid=$!
  pids+=("$probe_pid")
  local waited=0
  while [[ ! -s "$work/frame" && $waited -lt 1000 ]]; do
    sleep 0.005
    waited=$((waited + 1))
  done
  [[ -s "$work/frame" ]] || { echo "figures: no frame from $*" >&2; exit 1; }
}
# Microseconds from exec to the first frame on view, appended to $work/frames-<label>.
first_frame() {  # label, command...
  local label=$1
  shift
  local t0
  t0=$(date +%s%N)
  start_probed "$@"
  stop "$probe_pid"
  echo "$(( ($(cat "$work/frame") - t0) / 1000 ))" >>"$work/frames-$label"
}
# The whole process's CPU time (every thread, user and system) in microseconds from
# exec to its end: started, its first frame on view, then SIGTERM; appended to
# $work/cpu-<label>.
start_cpu() {  # label, command...
  local label=$1
  shift
  rm -f "$work/cpu"
  start_probed ./cpu_of_run "$work/cpu" "$@"
  sleep 0.5
  kill -TERM "$probe_pid" 2>/dev/null || true
  wait "$probe_pid" 2>/dev/null || true
  [[ -s "$work/cpu" ]] || { echo "figures: no CPU figure from $*" >&2; exit 1; }
  cat "$work/cpu" >>"$work/cpu-$label"
}
median_ms() { sort -n "$work/$1" | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }
# The ratios of interleaved runs, run by run (line by line of the two files):
# "median lowest highest count".
ratio_spread() {  # ours file, baseline file
  paste "$1" "$2" | awk '$2 > 0 { print $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.2f %.2f %.2f %d", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}
# A timed ratio's result: its median against the target, and its spread.
spread_result() {  # ours file, baseline file, target
  local med lo hi n
  read -r med lo hi n < <(ratio_spread "$1" "$2")
  echo "$med x $(within "$med" "$3") (median of $n; $lo to $hi x)"
}
# The bare window's row and the two quizzes' against it, from $work/<prefix>-<label>.
against_bare() {  # what, prefix, target
  local base t program
  base=$(median_ms "$2-bare")
  row "$1: bare SDL2 window ${win_w}x${win_h} (baseline)" "$base ms" "-" "-" ""
  for program in signquiz rulequiz; do
    t=$(median_ms "$2-$program")
    row "$1: $program in the window" "$t ms" "$base ms" "<= $3 x" \
      "$(spread_result "$work/$2-$program" "$work/$2-bare" "$3")"
  done
}
geometry=$(
  pid=$(start_windowed "Road sign quiz" ./signquiz)
  id=$(xdotool search --onlyvisible --name "Road sign quiz" | head -1)
  xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
  stop "$pid"
)
read -r win_w win_h <<<"$geometry"
# Taken in turns, so that whatever else the machine does weighs on all three alike.
for ((i = 0; i < runs; ++i)); do
  for measure in first_frame start_cpu; do
    $measure bare ./sdl_bare_wait "$win_w" "$win_h"
    $measure signquiz ./signquiz
    $measure rulequiz ./rulequiz
  done
done
against_bare "first frame" frames 1.2
# A start cheaper than the bare window's: the counts below hold it to half.
against_bare "start and exit CPU" cpu 1.0

# ---- Peak memory of a whole scripted test ----------------------------------------------
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
pid=$(start_windowed "bare wait" ./sdl_bare_wait "$win_w" "$win_h")
sleep 2
bare_peak=$(peak_kib "$pid")
stop "$pid"
row "peak memory: bare SDL2 window ${win_w}x${win_h} (baseline)" "$((bare_peak / 1024)) MiB" "-" "-" ""

pid=$(start_windowed "Road sign quiz" ./signquiz)
id=$(xdotool search --onlyvisible --name "Road sign quiz" | head -1)
xdotool mousemove --window "$id" 100 100
xdotool windowfocus --sync "$id" 2>/dev/null || true
# Keyboard control, the sign grid, past the instructions; then Enter for each of
# the 20 questions, each given time for its judging (a wrong answer's flash is
# 39 ticks), the score box; Escape; the closing screen.
for key in F2 F1 space; do
  sleep 0.6
  xdotool key "$key"
done
for ((q = 0; q < 20; ++q)); do
  sleep 2.6
  xdotool key Return
done
sleep 3
xdotool key Escape
sleep 1
quiz_peak=$(peak_kib "$pid")
xdotool key space
finished=no
for ((i = 0; i < 100; ++i)); do
  if ! kill -0 "$pid" 2>/dev/null; then finished=yes; break; fi
  sleep 0.1
done
stop "$pid"
[[ $finished == yes ]] || echo "figures: the sign quiz did not end after its closing screen" >&2
r=$(ratio "$quiz_peak" "$bare_peak")
row "peak memory: signquiz, a whole test in the window" "$((quiz_peak / 1024)) MiB" "$((bare_peak / 1024)) MiB" "<= 1.25 x" "$r x $(within "$r" 1.25)"

# ---- Pointer-move latency ------------------------------------------------------------------
# From SDL handing the program a mouse motion to the next frame it presents: the
# median of a sweep of moves, and the median of `sweep_runs` sweeps: the sign quiz at its first question under mouse
# control (it draws its own pointer), against the bare window repainting the
# pointer's two squares and the floor port moving its pointer.
motion_sweep() {  # window id
  local args=() i
  for ((i = 0; i < 80; ++i)); do
    args+=(mousemove --window "$1" $((150 + (i % 40) * 14)) $((150 + (i % 9) * 12)) sleep 0.03)
  done
  xdotool "${args[@]}"
}
median_latency_ms() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] / 1e6 }'; }
# One sweep's median latency in nanoseconds, appended to $work/motion-<label>,
# of a program that is ready for motions once its window is on view.
plain_sweep() {  # label, title, command...
  local label=$1 title=$2 pid id
  shift 2
  MOTION_LATENCY_FILE="$work/sweep" LD_PRELOAD="$here/libpresent_probe.so" "$@" >/dev/null 2>&1 </dev/null &
  pid=$!
  pids+=("$pid")
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "$title" | head -1)
  sleep 0.5
  rm -f "$work/sweep"
  motion_sweep "$id"
  stop "$pid"
  sort -n "$work/sweep" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >>"$work/motion-$label"
}
# Brings the sign quiz in window `id` to a question of the grid test: mouse
# control, the sign grid, then a click on the instructions once they take one.
# The pauses, in seconds: before each key, before the click, after it.
to_a_grid_question() {  # id key_pause click_pause settle
  xdotool mousemove --window "$1" 100 100
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  local key
  for key in F1 F1; do
    sleep "$2"
    xdotool key "$key"
  done
  sleep "$3"
  xdotool click 1
  sleep "$4"
}
# The sign quiz's sweep; every move's latency is kept in $work/moves-quiz too.
quiz_sweep() {
  local pid id
  MOTION_LATENCY_FILE="$work/sweep" LD_PRELOAD="$here/libpresent_probe.so" ./signquiz >/dev/null 2>&1 </dev/null &
  pid=$!
  pids+=("$pid")
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "Road sign quiz" | head -1)
  to_a_grid_question "$id" 0.6 1.6 1
  rm -f "$work/sweep"
  motion_sweep "$id"
  stop "$pid"
  sort -n "$work/sweep" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >>"$work/motion-quiz"
  cat "$work/sweep" >>"$work/moves-quiz"
}
# Taken in turns, as the starts are.
rm -f "$work/motion-bare" "$work/motion-floor" "$work/motion-quiz" "$work/moves-quiz"
for ((i = 0; i < sweep_runs; ++i)); do
  plain_sweep bare "bare wait" ./sdl_bare_wait "$win_w" "$win_h" motion
  plain_sweep floor "floor port" ./floor_port "$win_w" "$win_h"
  quiz_sweep
done
bare_motion=$(median_latency_ms "$work/motion-bare")
row "pointer move: bare SDL2 window, two squares (baseline)" "$bare_motion ms" "-" "-" ""
floor_motion=$(median_latency_ms "$work/motion-floor")
row "pointer move: the floor, a minimal port (baseline)" "$floor_motion ms" "$bare_motion ms" "-" \
  "$(ratio_spread "$work/motion-floor" "$work/motion-bare" | awk '{ printf "%s x bare (median of %d)", $1, $4 }')"
quiz_motion=$(median_latency_ms "$work/motion-quiz")
row "pointer move: signquiz at a question" "$quiz_motion ms" "$floor_motion ms" "<= 1.5 x" \
  "$(spread_result "$work/motion-quiz" "$work/motion-floor" 1.5)"
# Every move's latency, the 50th and 99th in a hundred.
percentile_ms() { sort -n "$1" | awk -v p="$2" '{ v[NR] = $1 } END { i = int(NR * p / 100 + 0.999); if (i < 1) i = 1; printf "%.3f", v[i] / 1e6 }'; }
row "pointer move: signquiz, every move, 50th percentile" "$(percentile_ms "$work/moves-quiz" 50) ms" "-" "-" \
  "$(wc -l <"$work/moves-quiz") moves"
# The same with four busy loops beside it, each a process of its own.
busy=()
for ((i = 0; i < 4; ++i)); do
  bash -c 'while :; do :; done' &
  busy+=($!)
  pids+=($!)
done
rm -f "$work/moves-quiz"
for ((i = 0; i < 3; ++i)); do quiz_sweep; done
for p in "${busy[@]}"; do stop "$p"; done
loaded_p50=$(percentile_ms "$work/moves-quiz" 50)
loaded_p99=$(percentile_ms "$work/moves-quiz" 99)
row "pointer move, four busy loops beside: 50th percentile" "$loaded_p50 ms" "-" "-" \
  "$(wc -l <"$work/moves-quiz") moves"
row "pointer move, four busy loops beside: 99th percentile" "$loaded_p99 ms" "-" "<= 16.7 ms" \
  "$(within "$loaded_p99" 16.7)"

# ---- Counted instructions ---------------------------------------------------------------
# The instructions the process itself executes (callgrind, children not followed:
# SDL's D-Bus set-up forks one to look for a session bus), which unlike time do
# not change with the machine's load. Each is counted in `counted_runs` runs, to
# show that they agree. libcount_probe.so makes the runs alike: a start and exit
# is ended by SIGTERM at the first frame on view; the pointer moves are counted
# only from the program being handed a motion to its next wait for events, but
# for SDL handing the frame to the X server (the same call in both, whose round
# trip varies by hundreds of instructions from run to run), and each is given
# once the last has been handled.
counted_runs=2
moves=200
for tool in valgrind; do
  command -v "$tool" >/dev/null || { echo "figures: $tool is not installed (make deps)" >&2; exit 1; }
done
# Runs a command under callgrind (extra valgrind options first, up to --); prints
# the instructions its own process executed. The run's own log names its parent.
callgrind_run() {  # [valgrind options...] -- command...
  local opts=()
  while [[ $1 != -- ]]; do opts+=("$1"); shift; done
  shift
  rm -f "$work"/cg.* "$work"/vg.*
  valgrind --tool=callgrind --trace-children=no "${opts[@]}" --log-file="$work/vg.%p" \
    --callgrind-out-file="$work/cg.%p" "$@" >/dev/null 2>&1 </dev/null &
  counted_pid=$!
  counted_parent=$BASHPID
  pids+=("$counted_pid")
}
# The count of the run started by callgrind_run, once it has ended.
callgrind_count() {
  local log
  wait "$counted_pid" 2>/dev/null || true
  log=$(grep -l "Parent PID: $counted_parent\$" "$work"/vg.* 2>/dev/null | head -1)
  [[ -n $log ]] || { echo "figures: no callgrind log" >&2; exit 1; }
  awk '/^summary:/ { print $2 }' "$work/cg.${log##*/vg.}"
}
# Instructions of a start to the first frame on view and an exit.
counted_start() {  # command...
  COUNT_END_AT_FIRST_FRAME=1 LD_PRELOAD="$here/libcount_probe.so" callgrind_run -- "$@"
  local waited=0
  while kill -0 "$counted_pid" 2>/dev/null && ((waited < 600)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$counted_pid" 2>/dev/null && { echo "figures: no first frame counted from $*" >&2; exit 1; }
  callgrind_count
}
# The pointer's places: a sweep over the sign grid, each place unlike the last.
move_x() { echo $((150 + ($1 % 40) * 14)); }
move_y() { echo $((150 + ($1 % 9) * 12)); }
# Instructions of `moves` pointer moves, the program's window given (title), after
# the steps `ready` takes it through (none, or to a question of the grid test),
# its window made `size` (WxH) first when that is not empty.
counted_moves() {  # title, ready, size, command...
  local title=$1 ready=$2 size=$3 id i done_bytes waited
  shift 3
  rm -f "$work/arm" "$work/done"
  COUNT_MOTION_ARM="$work/arm" COUNT_MOTION_DONE="$work/done" LD_PRELOAD="$here/libcount_probe.so" \
    callgrind_run --collect-atstart=no -- "$@"
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "$title" | head -1)
  [[ -n $id ]] || { echo "figures: no window titled '$title' under valgrind" >&2; exit 1; }
  sleep 1
  if [[ -n $size ]]; then
    xdotool windowsize --sync "$id" "${size%x*}" "${size#*x}"
    sleep 2
  fi
  if [[ $ready == grid ]]; then
    # As for the timed moves; slower under valgrind, so given longer.
    to_a_grid_question "$id" 2 4 3
  fi
  # The pointer brought to the sweep's last place, then the counting armed.
  xdotool mousemove --window "$id" "$(move_x $((moves - 1)))" "$(move_y $((moves - 1)))"
  sleep 1
  touch "$work/arm"
  for ((i = 0; i < moves; ++i)); do
    xdotool mousemove --window "$id" "$(move_x "$i")" "$(move_y "$i")"
    waited=0
    while :; do
      done_bytes=$(stat -c %s "$work/done" 2>/dev/null || echo 0)
      ((done_bytes > i)) && break
      ((waited++ < 2000)) || { echo "figures: move $i was not handled under valgrind" >&2; exit 1; }
      sleep 0.005
    done
  done
  kill -TERM "$counted_pid" 2>/dev/null || true
  callgrind_count
}
millions() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1e6 }'; }
per_move() { awk -v n="$1" -v m="$moves" 'BEGIN { printf "%.1f k/move", n / m / 1e3 }'; }
# "within 1 %" of the first run, for every run after it.
agree() { awk -v a="$1" -v b="$2" 'BEGIN { d = (a > b ? a - b : b - a) * 100 / a; printf "%.2f %% from run 1%s", d, (d <= 1 ? "" : " DISAGREE") }'; }
declare -A counts=()
for ((run = 1; run <= counted_runs; ++run)); do
  counts[start-bare-$run]=$(counted_start ./sdl_bare_wait "$win_w" "$win_h")
  counts[start-signquiz-$run]=$(counted_start ./signquiz)
  counts[start-rulequiz-$run]=$(counted_start ./rulequiz)
  counts[move-bare-$run]=$(counted_moves "bare wait" none "" ./sdl_bare_wait "$win_w" "$win_h" motion)
  counts[move-floor-$run]=$(counted_moves "floor port" none "" ./floor_port "$win_w" "$win_h")
  counts[move-signquiz-$run]=$(counted_moves "Road sign quiz" grid "" ./signquiz)
  # The same at 1920 x 1440, on the larger display.
  counts[large-bare-$run]=$(DISPLAY=":$large_display_number" counted_moves "bare wait" none "" \
    ./sdl_bare_wait 1920 1440 motion)
  counts[large-floor-$run]=$(DISPLAY=":$large_display_number" counted_moves "floor port" none "" \
    ./floor_port 1920 1440)
  counts[large-signquiz-$run]=$(DISPLAY=":$large_display_number" counted_moves "Road sign quiz" grid 1920x1440 \
    ./signquiz)
done
# A row for each run: its count, the bare window's in the same run, and the ratio.
counted_row() {  # what, key, baseline key, target, unit (millions or per_move), run
  local c=${counts[$2-$6]} b=${counts[$3-$6]} r result
  if [[ $2 == "$3" ]]; then
    result=""
  else
    r=$(ratio "$c" "$b")
    result="$r x $(within "$r" "$4")"
  fi
  ((run > 1)) && result="$result${result:+, }$(agree "${counts[$2-1]}" "$c")"
  if [[ $2 == "$3" ]]; then
    row "$1, run $6 (baseline)" "$($5 "$c")" "-" "-" "$result"
  else
    row "$1, run $6" "$($5 "$c")" "$($5 "$b")" "<= $4 x" "$result"
  fi
}
for ((run = 1; run <= counted_runs; ++run)); do
  counted_row "counted start and exit: bare SDL2 window" start-bare start-bare 0.5 millions "$run"
done
for program in signquiz rulequiz; do
  for ((run = 1; run <= counted_runs; ++run)); do
    counted_row "counted start and exit: $program" "start-$program" start-bare 0.5 millions "$run"
  done
done
# The bare window's rows are kept as a sanity floor below the real one.
for size in "${win_w}x${win_h}:move" "1920x1440:large"; do
  IFS=: read -r shown key <<<"$size"
  for ((run = 1; run <= counted_runs; ++run)); do
    counted_row "counted pointer move $shown: bare SDL2 window" "$key-bare" "$key-bare" - per_move "$run"
  done
  for ((run = 1; run <= counted_runs; ++run)); do
    counted_row "counted pointer move $shown: the floor, a minimal port" "$key-floor" "$key-floor" - per_move "$run"
  done
  target=1.5
  [[ $key == large ]] && target=1.2
  for ((run = 1; run <= counted_runs; ++run)); do
    counted_row "counted pointer move $shown: signquiz at a question" "$key-signquiz" "$key-floor" "$target" \
      per_move "$run"
  done
done

# ---- Ending in mid-test ------------------------------------------------------------------
# From the request (the window manager's close, SIGTERM, SIGHUP) to the end of the
# process, the worst of `end_runs` starts, at the first question of a keyboard test.
end_runs=3
wm_home="$work/openbox"
mkdir -p "$wm_home"
XDG_CONFIG_HOME="$wm_home" HOME="$wm_home" openbox >/dev/null 2>&1 &
wm_pid=$!
pids+=("$wm_pid")
for ((i = 0; i < 100; ++i)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
end_ms() {  # way: close, TERM or HUP
  local pid id t0 t1
  # Started here, not through start_windowed, so that `wait` can take its end.
  ./signquiz >/dev/null 2>&1 </dev/null &
  pid=$!
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "Road sign quiz" | head -1)
  [[ -n $id ]] || { echo "figures: no sign quiz window" >&2; kill "$pid"; exit 1; }
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  for key in F2 F1 space; do
    sleep 0.6
    xdotool key "$key"
  done
  sleep 1
  local tries waited
  for ((tries = 0; tries < 3; ++tries)); do
    ((tries == 0)) || xdotool windowactivate --sync "$id" 2>/dev/null || true
    t0=$(date +%s%N)
    if [[ $1 == close ]]; then xdotool key alt+F4; else kill -s "$1" "$pid"; fi
    # Looked at every 5 ms, for 5 s at most.
    for ((waited = 0; waited < 1000; ++waited)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.005
    done
    t1=$(date +%s%N)
    kill -0 "$pid" 2>/dev/null || break
    # Still there: a close key the window manager missed is pressed again, the
    # window activated first, timed from then; a signal is not, and the end
    # counts as not come.
    [[ $1 == close ]] || break
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "figures: the sign quiz did not end on $1" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  echo $(( (t1 - t0) / 1000000 ))
}
for way in "close:window closed" "TERM:SIGTERM" "HUP:SIGHUP"; do
  IFS=: read -r how label <<<"$way"
  worst=0
  for ((i = 0; i < end_runs; ++i)); do
    t=$(end_ms "$how")
    (( t > worst )) && worst=$t
  done
  row "ending in mid-test: signquiz, $label (worst of $end_runs)" "$worst ms" "-" "<= 500 ms" "$(within "$worst" 500)"
done
stop "$wm_pid"

# ---- The peer ------------------------------------------------------------------------
# A DOS emulator from the system's packages, when it is installed, run with
# nothing but its own prompt, and then with our own EGA pointer program (nasm
# assembles it): idle CPU at the prompt against the sign quiz's at its menu, its
# resident memory, and a move's latency from SDL handing it a motion to the
# next frame it hands the display (libpeer_probe.so), against the sign quiz's.
peer_row_missing() {  # why
  local what
  for what in "idle CPU at its prompt" "resident memory at its prompt" "pointer move, our EGA program"; do
    row "peer: DOS emulator, $what" "-" "-" "-" "not measured: $1"
  done
}
if ! command -v dosbox >/dev/null; then
  peer_row_missing "dosbox is not installed (Debian's package dosbox)"
elif ! command -v nasm >/dev/null; then
  peer_row_missing "nasm is not installed"
else
  peer_dir="$work/peer"
  mkdir -p "$peer_dir/home" "$peer_dir/c"
  nasm -f bin -o "$peer_dir/c/EGAPTR.COM" "$here/ega_pointer.asm"
  # No sound devices, its window's own picture drawn by SDL's surface.
  cat >"$peer_dir/prompt.conf" <<'CONF'
[sdl]
fullscreen=false
output=surface
autolock=false
[render]
scaler=normal2x forced
[mixer]
nosound=true
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
[autoexec]
CONF
  cp "$peer_dir/prompt.conf" "$peer_dir/program.conf"
  printf 'mount c "%s"\nc:\nEGAPTR.COM\n' "$peer_dir/c" >>"$peer_dir/program.conf"
  peer_start() {  # conf; its pid in peer_pid, its window in peer_id
    rm -f "$work/sweep"
    (cd "$peer_dir" && exec env HOME="$peer_dir/home" SDL_AUDIODRIVER=dummy MOTION_LATENCY_FILE="$work/sweep" \
      LD_PRELOAD="$here/libpeer_probe.so" dosbox -conf "$1" >/dev/null 2>&1 </dev/null) &
    peer_pid=$!
    pids+=("$peer_pid")
    peer_id=$(timeout 20 xdotool search --sync --onlyvisible --class dosbox 2>/dev/null | head -1)
    [[ -n $peer_id ]] || { echo "figures: no window from dosbox" >&2; exit 1; }
  }
  peer_start prompt.conf
  sleep 3
  peer_cpu=$(cpu_share "$peer_pid")
  peer_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$peer_pid/status")
  stop "$peer_pid"
  quiz_idle=$(
    pid=$(start_windowed "Road sign quiz" ./signquiz)
    sleep 2
    cpu_share "$pid"
    stop "$pid"
  )
  quiz_kib=$(
    pid=$(start_windowed "Road sign quiz" ./signquiz)
    sleep 2
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
    stop "$pid"
  )
  row "peer: DOS emulator, idle CPU at its prompt" "$peer_cpu %" "$quiz_idle %" "-" \
    "$(ratio "$peer_cpu" "$quiz_idle") x signquiz's at its menu"
  row "peer: DOS emulator, resident memory at its prompt" "$((peer_kib / 1024)) MiB" "$((quiz_kib / 1024)) MiB" "-" \
    "$(ratio "$peer_kib" "$quiz_kib") x signquiz's at its menu"
  rm -f "$work/motion-peer"
  for ((i = 0; i < 3; ++i)); do
    peer_start program.conf
    sleep 2  # the program started and in its mode
    rm -f "$work/sweep"
    motion_sweep "$peer_id"
    stop "$peer_pid"
    cat "$work/sweep" >>"$work/motion-peer"
  done
  peer_motion=$(median_latency_ms "$work/motion-peer")
  row "peer: DOS emulator, pointer move, our EGA program" "$peer_motion ms" "$quiz_motion ms" "-" \
    "$(ratio "$peer_motion" "$quiz_motion") x signquiz's (median of $(wc -l <"$work/motion-peer") moves)"
fi

# ---- The benchmarks --------------------------------------------------------------------
while read -r name base value target; do
  if [[ $target == "-" ]]; then
    row "kernel: $name / $base" "$value x" "-" "-" ""
  else
    row "kernel: $name / $base" "$value x" "-" "$target x" "$(within "$value" "${target#<=}")"
  fi
done < <(./bench_pc 2>/dev/null | awk '$1 ~ /^BM_/ && $2 ~ /^BM_/ { print $1, $2, $3, ($4 == "-" ? "-" : $4 $5) }')
text_call=$(./bench_pc --benchmark_filter=outtextxy 2>/dev/null | awk '$1 == "BM_outtextxy_52_chars" && $3 == "ns" { print $2 }' | tail -1)
[[ -n $text_call ]] && row "kernel: outtextxy, 52 characters" "$text_call ns" "-" "-" ""

while IFS=, read -r name time allocs; do
  row "signquiz: 20 questions headless, $name" "$time ms" "-" "<= 50 ms" "$(within "$time" 50)"
  row "signquiz: allocations after start-up, $name" "$allocs" "-" "0" "$( [[ $allocs == 0 ]] && echo met || echo 'NOT MET')"
done < <(./bench_signquiz --benchmark_format=csv 2>/dev/null | awk -F, '
  NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  $1 ~ /BM_whole_test/ {
    name = $1; gsub(/"/, "", name); sub(/^BM_whole_test\//, "", name)
    printf "%s,%.2f,%d\n", name, $col["real_time"], $col["allocs_after_startup"]
  }')

while IFS=, read -r name per_cell; do
  row "terminal: bytes per changed cell, $name" "$per_cell" "-" "-" ""
done < <(./bench_terminal --benchmark_filter=BytesPerChangedCell --benchmark_format=csv 2>/dev/null | awk -F, '
  NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  $1 ~ /BytesPerChangedCell/ {
    name = $1; gsub(/"/, "", name); sub(/.*rgb24:/, "", name)
    printf "%s,%.2f\n", (name == "1" ? "24-bit colour" : "16 colours"), $col["bytes_per_changed_cell"]
  }')

# ---- The page (make web) in Chromium, first frames in Firefox and WebKitGTK ---------------
# Sizes, and the bytes on the wire as make serve sends them; the first frame and
# the first menu of a cold load against a plain page's first paint, here and on
# an emulated phone; idle CPU against a blank page, and a pointer move to the
# frame that shows it (PAGE_FIGURES: bench/hosts/page/page_figures.mjs). The
# pages and playwright-core are this build folder's, where make web and the
# page tests put them: web/ and node/.
if [[ -n ${PAGE_FIGURES:-} ]]; then
  declare -A page=()
  # A figure the script could not make shows as "?"; why is said under the table.
  page_status=0
  WEB_DIR="$here/web" NPM_PREFIX="$here/node" node "$PAGE_FIGURES" >"$work/page.out" 2>"$work/page.err" ||
    page_status=$?
  while IFS=$'\t' read -r name value unit; do
    page[$name]="$value $unit"
  done <"$work/page.out"
  for program in signquiz rulequiz; do
    row "page: $program wasm + js" "${page[$program wasm + js]:-?}" "-" "-" ""
    gz=${page[$program wasm + js gzipped]:-?}
    if [[ $program == signquiz ]]; then
      row "page: $program wasm + js, gzipped" "$gz" "-" "<= 120 kB" "$(within "${gz% *}" 120)"
    else
      row "page: $program wasm + js, gzipped" "$gz" "-" "-" ""
    fi
    # A first visit: what the page's own files take on the wire, what the
    # server sent before the first frame and in all (the worker's cache
    # filled, the other quiz and the self-contained files with it).
    key="$program first visit: the page's own files on the wire"
    own=${page[$key]:-?}
    key="$program first visit: on the wire before the first frame"
    before=${page[$key]:-?}
    key="$program first visit: on the wire in all, the worker's cache filled"
    all=${page[$key]:-?}
    key="$program first visit: the page's own files' encodings"
    encodings=${page[$key]:-?}
    times=$(ratio "${before% *}" "${own% *}")
    row "page: $program first visit, its own files (${encodings% })" "$own" "-" "-" ""
    row "page: $program first visit, before its first frame" "$before" "$own" "<= 1.1 x" \
      "$times x $(within "$times" 1.1)"
    row "page: $program first visit, in all" "$all" "$own" "-" "$(ratio "${all% *}" "${own% *}") x"
    for key in "${!page[@]}"; do
      if [[ $key == "$program self-contained file on the wire"* ]]; then
        row "page: $key" "${page[$key]}" "-" "<= 150 kB" "$(within "${page[$key]% *}" 150)"
      fi
    done
  done
  first=${page[signquiz first frame (median of 11 cold loads)]:-?}
  plain=${page[plain page first paint (median of 11 cold loads)]:-?}
  times=$(ratio "${first% *}" "${plain% *}")
  row "page: a plain page's first paint, cold (baseline)" "$plain" "-" "-" ""
  row "page: signquiz first frame, cold load (median of 11)" "$first" "$plain" "<= 1.5 x" \
    "$times x $(within "$times" 1.5)"
  row "page: signquiz first menu on view, cold (median of 11)" \
    "${page[signquiz first menu on view (median of 11 cold loads)]:-?}" "$plain" "-" ""
  for program in signquiz rulequiz; do
    first=${page[phone: $program first frame (median of 11 cold loads)]:-?}
    plain=${page[phone: plain page first paint (median of 11 cold loads, beside $program)]:-?}
    times=$(ratio "${first% *}" "${plain% *}")
    row "page, phone: a plain page's first paint, beside $program" "$plain" "-" "-" ""
    row "page, phone: $program first frame (median of 11)" "$first" "$plain" "<= 2 x" \
      "$times x $(within "$times" 2)"
  done
  blank=${page[idle CPU: Chromium, blank page (baseline)]:-?}
  menu=${page[idle CPU: Chromium, signquiz at its first menu]:-?}
  row "page: idle CPU, Chromium with a blank page (baseline)" "$blank" "-" "-" ""
  limit=$(awk -v b="${blank% *}" 'BEGIN { printf "%.2f", b + 1 }')
  row "page: idle CPU, Chromium at signquiz's first menu" "$menu" "$blank" "<= +1 %" "$(within "${menu% *}" "$limit")"
  for engine in chromium firefox webkit; do
    case $engine in chromium) shown=Chromium ;; firefox) shown=Firefox ;; webkit) shown=WebKitGTK ;; esac
    for program in signquiz rulequiz; do
      row "page, $shown: $program first frame, cold (median of 11)" \
        "${page[$engine: $program first frame (median of 11 cold loads)]:-?}" "-" "-" ""
    done
  done
  for key in "${!page[@]}"; do
    if [[ $key == pointer\ move* ]]; then
      row "page: $key" "${page[$key]}" "-" "<= 16.7 ms" "$(within "${page[$key]% *}" 16.7)"
    fi
  done
fi

printf '%-58s %12s %12s %10s %s\n' "figure" "measured" "baseline" "target" "result"
printf '%s\n' "${rows[@]}"
if ((${page_status:-0} != 0)); then
  echo "figures: the page figures ended with status $page_status, the rest of them not made:" >&2
  tail -n 20 "$work/page.err" >&2
  exit 1
fi
