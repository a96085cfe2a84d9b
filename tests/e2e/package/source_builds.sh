#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The source package in <source folder>, as an archive: its orig tarball holds
# no debian/; dpkg-source -x unpacks exactly the files git knows in <tree>,
# with the same contents; and dpkg-buildpackage -b there builds the package,
# whose .debs go to <out folder> (to be compared with those of the tree's own
# build). build.log there holds the build's output.
#   source_builds.sh <source folder> <tree> <out folder>
set -eu
source=$1 tree=$2 out=$3
dsc=$(ls "$source"/*.dsc)
orig=$(ls "$source"/*.orig.tar.*)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
if tar -tf "$orig" | grep -q '^[^/]*/debian/'; then
  echo "$(basename "$orig") holds debian/"
  exit 1
fi
dpkg-source --no-check -x "$dsc" "$out/unpacked" >/dev/null
mkdir "$out/tree"
(cd "$tree" && git ls-files -z | tar --null --files-from=- -cf -) | tar -xf - -C "$out/tree"
if ! diff -r --exclude=.pc "$out/tree" "$out/unpacked" >"$out/tree.diff"; then
  echo "the unpacked source package is not the tree:"
  head -n 20 "$out/tree.diff"
  exit 1
fi
rm -rf "$out/tree" "$out/tree.diff"
status=0
(cd "$out/unpacked" && DH_VERBOSE=1 DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  tail -n 40 "$out/build.log"
  echo "dpkg-buildpackage -b on the unpacked source package failed (status $status)"
  exit 1
fi
rm -rf "$out/unpacked" "$out"/*.orig.tar.*
ls "$out"/*.deb
