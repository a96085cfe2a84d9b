#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make uninstall: removes what the last install from <build folder> wrote, as
# that install recorded it there:
#   install_manifest.txt  every file it wrote (cmake's list, without the root)
#   install_folders.txt   the folders it made, each not there before it
#   install_root.txt      root=<DESTDIR it went into> and prefix=<its prefix>
# A file is removed under the recorded root alone, and only when the manifest
# lists it under the recorded prefix; a folder only where the install made it,
# and only once it is empty. DESTDIR and PREFIX, when the environment has them
# (make hands on those given on its command line), must name the recorded
# ones: otherwise it says so in one line and removes nothing. Once done, the
# record goes, so that nothing is left to uninstall.
#   scripts/uninstall.sh <build folder>
set -euo pipefail
build=${1%/}
manifest=$build/install_manifest.txt
folders=$build/install_folders.txt
record=$build/install_root.txt

if [[ ! -f $manifest ]]; then
  echo "Nothing to uninstall: no install from $build/ is recorded ($manifest)"
  exit 0
fi
if [[ ! -f $record ]]; then
  echo "Not uninstalling: $record is missing, so the root the last install went into is not known" \
    "(make install again, then make uninstall)" >&2
  exit 1
fi

# A path as given, made absolute against the working folder, without . or ..
# or a trailing slash, and symbolic links left as they are; the root / is
# written as no root at all, as DESTDIR= means.
plain() {
  local path=$1
  [[ -z $path ]] && return 0
  path=$(realpath -m -s -- "$path")
  [[ $path == / ]] || printf '%s' "$path"
}
root=$(sed -n 's/^root=//p' "$record")
prefix=$(sed -n 's/^prefix=//p' "$record")
if [[ -z $prefix ]]; then
  echo "Not uninstalling: $record names no prefix" >&2
  exit 1
fi
said() { if [[ -z $1 ]]; then echo "/ (no DESTDIR)"; else echo "DESTDIR=$1"; fi; }
if [[ -n ${DESTDIR+set} ]] && [[ $(plain "$DESTDIR") != "$root" ]]; then
  echo "Not uninstalling: the install recorded in $build/ went into $(said "$root"), not" \
    "$(said "$(plain "$DESTDIR")") (without DESTDIR, make uninstall uses the recorded one)" >&2
  exit 1
fi
if [[ -n ${PREFIX+set} ]] && [[ $(plain "$PREFIX") != "$(plain "$prefix")" ]]; then
  echo "Not uninstalling: the install recorded in $build/ went under PREFIX=$prefix, not" \
    "PREFIX=$(plain "$PREFIX") (without PREFIX, make uninstall uses the recorded one)" >&2
  exit 1
fi

under=${prefix%/}/
while IFS= read -r listed || [[ -n $listed ]]; do
  [[ -z $listed ]] && continue
  file=$root$listed
  if [[ $listed != "$under"* || $listed == */../* || $listed == */.. ]]; then
    echo "Left alone, not under the prefix $prefix: $file"
  elif [[ -d $file && ! -L $file ]]; then
    echo "Left alone, a folder where the install wrote a file: $file"
  elif [[ -e $file || -L $file ]]; then
    rm -f -- "$file"
    echo "Removed $file"
  else
    echo "Already gone: $file"
  fi
done <"$manifest"

# The folders, deepest first: a folder's own folders sort after it.
if [[ -f $folders ]]; then
  while IFS= read -r listed; do
    [[ -z $listed || $listed == */../* || $listed == */.. ]] && continue
    folder=$root${listed%/}
    [[ -z $folder || ! -d $folder || -L $folder ]] && continue
    if rmdir -- "$folder" 2>/dev/null; then
      echo "Removed $folder/"
    else
      echo "Kept, not empty: $folder/"
    fi
  done < <(LC_ALL=C sort -r -u "$folders")
fi
rm -f -- "$manifest" "$folders" "$record"
