#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Lints the product code (pc/, hosts/, launch/, signquiz/, rulequiz/, common/,
# tools/ and their headers) with Debian's clang-tidy (14 on bookworm) and the
# checks in .clang-tidy: every translation unit a build folder's
# compile_commands.json lists there, one clang-tidy a core. Prints each finding
# once (a header is seen by every unit that includes it); exits 1 when there is
# one, 2 when it cannot check.
#   scripts/check-tidy.sh [BUILD]        (default: build; JOBS=n to set the jobs)
# The folder needs only to be configured (cmake -S . -B build): the product's
# units read no generated file. The page host and the programs' web mains are
# built only by emscripten, so they are not among the units.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
clang_tidy=${CLANG_TIDY:-clang-tidy}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
folders='pc|hosts|launch|signquiz|rulequiz|common|tools'

if ! command -v "$clang_tidy" >/dev/null 2>&1; then
  echo "check-tidy: no $clang_tidy here; scripts/ensure-packages.sh scripts/packages-check.txt installs it" >&2
  exit 2
fi
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "check-tidy: no $build/compile_commands.json; configure first: cmake -S . -B $build" >&2
  exit 2
fi
build=$(cd "$build" && pwd)
version=$("$clang_tidy" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
[[ "$version" == 14 ]] ||
  echo "check-tidy: this is clang-tidy ${version:-of unknown version}; the checks are chosen for 14" >&2

# CMake writes one "file" a line.
mapfile -t units < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  awk -v root="$root/" -v folders="^($folders)/" \
    'index($0, root) == 1 && substr($0, length(root) + 1) ~ folders' | sort -u)
if ((${#units[@]} == 0)); then
  echo "check-tidy: $build/compile_commands.json lists no unit of the product" >&2
  exit 2
fi
root_pattern=$(printf '%s' "$root" | sed 's/[].[^$*+?(){}|\\]/\\&/g')

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export clang_tidy build out
export header_filter="^$root_pattern/($folders)/"
start=$SECONDS
# The inner bash expands what the single quotes keep.
# shellcheck disable=SC2016
for i in "${!units[@]}"; do printf '%s\0%s\0' "$i" "${units[$i]}"; done |
  xargs -0 -P "$jobs" -n 2 bash -c '
    "$clang_tidy" -p "$build" --quiet --header-filter="$header_filter" "$2" >"$out/$1.out" 2>"$out/$1.err" ||
      touch "$out/$1.failed"' _
elapsed=$((SECONDS - start))

# A finding is a "FILE:LINE:COL: warning|error: ..." line and what follows it up to
# the next; the same finding from another unit is dropped.
finding='^[^ ]+:[0-9]+:[0-9]+: (warning|error): '
findings=$(for i in "${!units[@]}"; do cat "$out/$i.out"; done | awk -v root="$root/" -v finding="$finding" '
  $0 ~ finding { keep = !seen[$0]++ }
  keep { while ((at = index($0, root)) > 0) $0 = substr($0, 1, at - 1) substr($0, at + length(root)); print }')
count=$(grep -cE "$finding" <<<"$findings" || true)
# A unit clang-tidy could not read says so on its own.
failed=()
for i in "${!units[@]}"; do
  if [[ -f "$out/$i.failed" ]] && ! grep -qE "$finding" "$out/$i.out"; then
    failed+=("${units[$i]#"$root/"}")
    cat "$out/$i.out" "$out/$i.err" >&2
  fi
done

if ((count == 0 && ${#failed[@]} == 0)); then
  echo "check-tidy: ${#units[@]} units clean (${elapsed} s, $jobs jobs)"
  exit 0
fi
if ((count > 0)); then
  printf '%s\n' "$findings"
  echo "check-tidy: $count finding(s) in ${#units[@]} units (${elapsed} s, $jobs jobs)." >&2
  echo "Fix the code; where a finding is wrong, silence it on its line with" >&2
  echo "  // NOLINT(check-name): why it is wrong" >&2
  echo "One file again: clang-tidy -p ${build#"$root/"} FILE" >&2
fi
if ((${#failed[@]} > 0)); then
  echo "check-tidy: clang-tidy could not check ${failed[*]} (above)" >&2
  exit 2
fi
exit 1
