#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs every fuzz target of a fuzz build for the given number of seconds each,
# on every core (libFuzzer's -fork; FUZZ_JOBS sets how many), starting from the
# seed corpora in fuzz/corpus (a drawing target also from its loader's) and the
# data files of a normal build, when there is one. Prints how many inputs each
# one ran and the coverage it reached; fuzz-<target>.log keeps the coverage
# (cov, ft) over time.
#   scripts/run-fuzzers.sh <fuzz build dir> <seconds> [target ...]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(cd "$build" && ls fuzz_* 2>/dev/null | sort)
fi
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
printf '%-24s %14s %10s %8s %8s %6s %s\n' target executions seconds cov ft jobs result
status=0
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  case $name in
    sign_render) seeds=sign_data ;;
    screen_render) seeds=screen_file ;;
    *) seeds=$name ;;
  esac
  for d in "$name" "$seeds"; do
    [[ -d "$here/fuzz/corpus/$d" ]] && cp -n "$here/fuzz/corpus/$d"/* "$corpus"/ 2>/dev/null || true
  done
  case $seeds in
    sign_data) [[ -f "$here/build/VELOQUIZ.GEN" ]] && cp -n "$here/build/VELOQUIZ.GEN" "$corpus/packed-art" || true ;;
    screen_file) for s in SCREEN1 SCREEN2; do [[ -f "$here/build/$s" ]] && cp -n "$here/build/$s" "$corpus/$s" || true; done ;;
  esac
  log="$build/fuzz-$name.log"
  if (cd "$build" && "./$t" -fork="$jobs" -max_total_time="$seconds" -artifact_prefix="$build/crash-$name-" "$corpus") \
      >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
  fi
  # The forking parent's progress lines: "#<runs>: cov: <n> ft: <n> ... time: <s>s ...".
  last=$(grep -E '^#[0-9]+: cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  cov=$(sed -nE 's/.* cov: ([0-9]+) .*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+) .*/\1/p' <<<"$last")
  printf '%-24s %14s %10s %8s %8s %6s %s\n' "$name" "${runs:-?}" "$seconds" "${cov:-?}" "${ft:-?}" "$jobs" "$result"
done
exit $status
