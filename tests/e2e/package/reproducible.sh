#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Two package builds of the same tree, in different folders and at different
# times, give byte-identical .debs. And what makes them so holds in the first:
# every file's date in the package is at most SOURCE_DATE_EPOCH (the date of
# debian/changelog's last entry), each gzip file names no file and no time, no
# file holds the folder it was built in, and the manual pages are dated the day
# of that entry (as mandoc reads a date: 2026-12-21).
#   reproducible.sh <first folder> <second folder> <debian/changelog>
first=$1 second=$2 changelog=$3
status=0
set -- "$first"/*.deb
[ -f "$1" ] || { echo "no .deb in $first"; exit 1; }
for deb in "$@"; do
  name=$(basename "$deb")
  if ! cmp "$deb" "$second/$name"; then
    echo "$name differs between the two builds"
    status=1
  fi
done
epoch=$(dpkg-parsechangelog -l "$changelog" -S Timestamp) || exit 1
day=$(date -u -d "@$epoch" '+%Y-%m-%d')
tree=$(mktemp -d) || exit 1
trap 'rm -rf "$tree"' EXIT
for deb in "$@"; do
  # Dates as seconds: the data archive's members, newest first.
  newest=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time -f - | awk '{print $4 " " $5}' | sort -r | head -n 1)
  if [ "$(date -u -d "$newest" +%s)" -gt "$epoch" ]; then
    echo "$(basename "$deb"): a file dated $newest, after SOURCE_DATE_EPOCH ($epoch)"
    status=1
  fi
  dpkg-deb -x "$deb" "$tree"
done
for gz in $(find "$tree" -name '*.gz'); do
  # The header: flags at byte 3 (8: a file name follows), the time at 4-7.
  header=$(od -An -tu1 -N8 "$gz" | tr -s ' ')
  flags=$(echo "$header" | cut -d' ' -f5)
  time=$(echo "$header" | cut -d' ' -f6-9)
  if [ $((flags & 8)) -ne 0 ] || [ "$time" != "0 0 0 0" ]; then
    echo "${gz#"$tree"}: gzip names a file or a time (made without -n)"
    status=1
  fi
done
for folder in "$first" "$second"; do
  where=$(grep -rlF "$(cd "$folder" && pwd)" "$tree")
  if [ -n "$where" ]; then
    echo "the build folder $folder is named in: $where"
    status=1
  fi
done
for page in "$tree"/usr/share/man/man1/*.1.gz; do
  if ! gzip -dc "$page" | grep -q "^\.TH [A-Z]* 1 $day "; then
    echo "${page#"$tree"}: not dated $day, as debian/changelog is"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# packages, byte-identical; dates, gzip headers, paths and manual pages as SOURCE_DATE_EPOCH has them"
exit $status
