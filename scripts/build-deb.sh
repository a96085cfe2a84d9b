#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make deb: the Debian package built as a distribution builds it, from a copy
# of the files git knows (so the tree itself stays clean), by dpkg-buildpackage
# with debian/rules. Leaves in <out folder> the .deb, its -dbgsym .deb, the
# .buildinfo and .changes, and build.log, the whole build's output (verbose, as
# blhc reads it). Fails when the build fails.
#   scripts/build-deb.sh <out folder>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
src=$out/src/road-quizzes-${version%-*}
rm -rf "$out/src" "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes "$out/build.log"
mkdir -p "$src"
(cd "$here" && git ls-files -z | tar --null --files-from=- -cf -) | tar -xf - -C "$src"
log=$out/build.log
status=0
(cd "$src" && DH_VERBOSE=1 DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b) > "$log" 2>&1 || status=$?
if ((status != 0)); then
  tail -n 40 "$log" >&2
  echo "dpkg-buildpackage failed (status $status); the whole output is in $log" >&2
  exit 1
fi
mv "$out"/src/*.deb "$out"/src/*.buildinfo "$out"/src/*.changes "$out"/
rm -rf "$out/src"
ls "$out"/*.deb
