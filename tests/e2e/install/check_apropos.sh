#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The manual pages of a man folder say what the programs are for: indexed by
# mandb, as an install's trigger indexes them, `apropos WORD` lists each program
# given (in a copy of the folder, so the index is written nowhere else).
#   check_apropos.sh <mandb> <apropos> <man folder> <word> <program>...
mandb=$1 apropos=$2 pages=$3 word=$4
shift 4
copy=$(mktemp -d) || exit 1
trap 'rm -rf "$copy"' EXIT
cp -R "$pages"/. "$copy"/ || exit 1
"$mandb" --quiet --create "$copy" || exit 1
found=$(MANPATH=$copy "$apropos" "$word")
printf '%s\n' "$found"
status=0
for program in "$@"; do
  case "$found" in
    "$program "*|*"
$program "*) ;;
    *) echo "apropos $word does not list $program"; status=1 ;;
  esac
done
exit $status
