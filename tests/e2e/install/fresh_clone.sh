#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make install as the first command in a fresh clone of the tree, and make
# uninstall after it, as a user types them (none of an outer make's flags):
#   1. make install DESTDIR=<stage>, into a stage where an empty folder was
#      planted before; every file the record lists is there.
#   2. make uninstall naming another DESTDIR, or another PREFIX, refuses in one
#      line and removes nothing.
#   3. make uninstall removes it all but the planted folder and the folders
#      above it, and the record with it: a second one says there is nothing.
#   4. make install PREFIX=<live> with no DESTDIR (standing for the live
#      system), then make install DESTDIR=<stage> PREFIX=<live>: a plain make
#      uninstall removes the staged one and leaves <live> exactly as it was.
#   fresh_clone.sh <git> <make> <source tree> <scratch parent>
set -euo pipefail
git=$1 make=$2 source=$3
scratch=$(mktemp -d "$4/fresh-clone.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
clone=$scratch/clone stage=$scratch/stage live=$scratch/live

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# make in the clone, as typed there; its standard output and error in out, err.
run_make() {
  local status=0
  (cd "$clone" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DESTDIR -u PREFIX "$make" "$@" JOBS=4) \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  return $status
}
# Every file and folder under a folder, with its kind, size and time; listing,
# with its kind alone (a folder's time changes as files come and go in it).
snapshot() { (cd "$1" && find . -printf '%p %y %s %T@\n' | LC_ALL=C sort); }
listing() { (cd "$1" && find . -printf '%p %y\n' | LC_ALL=C sort); }

"$git" clone --quiet "$source" "$clone"
mkdir -p "$stage/usr/local/share/man"
planted=$(listing "$stage")

# 1.
run_make install DESTDIR="$stage" || fail "make install DESTDIR=$stage: $(tail -n 20 "$scratch/err")"
manifest=$clone/build/install_manifest.txt
[[ -s $manifest ]] || fail "no install manifest"
while IFS= read -r file; do
  [[ $file == /usr/local/* && -f $stage$file ]] || fail "listed but not installed under $stage: $file"
done <"$manifest"
for file in bin/signquiz bin/rulequiz share/road-quizzes/VELOQUIZ.GEN share/man/man1/rulequiz.1.gz; do
  grep -qx "/usr/local/$file" "$manifest" || fail "not installed: /usr/local/$file"
done
"$stage/usr/local/bin/rulequiz" --help >/dev/null || fail "the staged rulequiz does not start"

# 2.
installed=$(snapshot "$stage")
for case in "DESTDIR=$scratch/elsewhere|DESTDIR=$stage, not DESTDIR=$scratch/elsewhere (" \
  "DESTDIR=|DESTDIR=$stage, not / (no DESTDIR) (" "PREFIX=/usr|PREFIX=/usr/local, not PREFIX=/usr ("; do
  other=${case%%|*} expected=${case#*|}
  if run_make uninstall "$other"; then fail "make uninstall $other did not refuse"; fi
  # The one line is the script's; make adds its own "make: *** ... Error 1".
  said=$(grep -v '^make: \*\*\*' "$scratch/err" || true)
  [[ ! -s "$scratch/out" && $(wc -l <<<"$said") -eq 1 && $said == "Not uninstalling: "*"$expected"* ]] ||
    fail "make uninstall $other said: $(cat "$scratch/out" "$scratch/err")"
  [[ $(snapshot "$stage") == "$installed" ]] || fail "make uninstall $other touched $stage"
done

# 3.
run_make uninstall || fail "make uninstall: $(cat "$scratch/err")"
[[ $(listing "$stage") == "$planted" ]] ||
  fail "make uninstall left in $stage: $(diff <(echo "$planted") <(listing "$stage") || true)"
run_make uninstall || fail "a second make uninstall failed"
[[ $(cat "$scratch/out") == "Nothing to uninstall: "* && ! -s "$scratch/err" ]] ||
  fail "a second make uninstall said: $(cat "$scratch/out" "$scratch/err")"

# 4.
mkdir -p "$live/share/man"
run_make install PREFIX="$live" || fail "make install PREFIX=$live: $(tail -n 20 "$scratch/err")"
[[ -x $live/bin/signquiz && -f $live/share/road-quizzes/VELOQUIZ.GEN ]] || fail "nothing installed under $live"
before=$(snapshot "$live")
run_make install DESTDIR="$stage" PREFIX="$live" || fail "make install DESTDIR=$stage PREFIX=$live"
[[ -x $stage$live/bin/signquiz ]] || fail "nothing installed under $stage$live"
run_make uninstall || fail "make uninstall after the staged install: $(cat "$scratch/err")"
[[ $(snapshot "$live") == "$before" ]] ||
  fail "make uninstall touched $live: $(diff <(echo "$before") <(snapshot "$live") || true)"
[[ $(listing "$stage") == "$planted" ]] ||
  fail "make uninstall left in $stage: $(diff <(echo "$planted") <(listing "$stage") || true)"
echo "fresh clone: installed, refused, uninstalled; $live untouched"
