#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Checks that the C and C++ sources git knows are laid out as .clang-format says,
# with Debian's clang-format (14 on bookworm). Names each file that is off, and
# the command that lays it out; exits 1 when there is one, 2 when it cannot check.
#   scripts/check-format.sh [FILE ...]        (default: every source git knows)
# The boundary test's fixtures (tests/boundaries/fixtures/) are left out: they are
# never built, that test reads them as text, and each is written as it is to trip
# one of its rules, so their form is theirs, not the formatter's.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: no $clang_format here; scripts/ensure-packages.sh scripts/packages-check.txt installs it" >&2
  exit 2
fi
# Another version may lay the same code out otherwise.
version=$("$clang_format" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
[[ "$version" == 14 ]] ||
  echo "check-format: this is clang-format ${version:-of unknown version}; the tree is laid out by 14" >&2

if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' ':!tests/boundaries/fixtures/')
fi
report=$("$clang_format" --dry-run -Werror -- "${files[@]}" 2>&1) && exit 0
# "FILE:LINE:COL: error: code should be clang-formatted": the first such line of each file.
mapfile -t first < <(sed -n 's/^\(.*:[0-9]*\):[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" |
  awk -F: '!seen[$1]++')
if ((${#first[@]} == 0)); then
  printf '%s\n' "$report" >&2
  echo "check-format: $clang_format failed (above) before it could check the layout" >&2
  exit 2
fi
off=("${first[@]%:*}")
echo "check-format: ${#off[@]} file(s) not laid out as .clang-format says (where each first differs):" >&2
printf '  %s\n' "${first[@]}" >&2
echo "Lay them out with:" >&2
echo "  clang-format -i ${off[*]}" >&2
echo "(a table aligned by hand goes between // clang-format off and // clang-format on)" >&2
exit 1
