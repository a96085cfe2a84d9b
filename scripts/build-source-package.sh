#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The Debian source package as a distribution takes it: an upstream tarball of
# the files git knows without debian/ (road-quizzes_<version>.orig.tar.gz, the
# same bytes from the same files on every run), and debian/ beside it, put
# together by dpkg-buildpackage -S in a copy of the tree (which stays clean).
# Leaves in <out folder> the .dsc, the orig and debian tarballs, the source
# .changes and .buildinfo, and source.log, the whole output. Fails when
# dpkg-buildpackage fails.
#   scripts/build-source-package.sh <out folder>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
upstream=${version%-*}
# The tarball's times: the release's, as the changelog dates it.
released=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Timestamp)
work=$out/source-work
src=$work/road-quizzes-$upstream
rm -rf "$work" "$out"/*.dsc "$out"/*.orig.tar.* "$out"/*.debian.tar.* "$out"/*_source.* "$out/source.log"
mkdir -p "$src"
(cd "$here" && git ls-files -z | tar --null --files-from=- -cf -) | tar -xf - -C "$src"
(cd "$work" && find "road-quizzes-$upstream" -path "road-quizzes-$upstream/debian" -prune -o -print0 |
  LC_ALL=C sort -z |
  tar --null --no-recursion --files-from=- --owner=0 --group=0 --numeric-owner --mtime="@$released" \
    --format=gnu -cf - | gzip -9 -n >"road-quizzes_$upstream.orig.tar.gz")
log=$out/source.log
status=0
(cd "$src" && dpkg-buildpackage -us -uc -S) >"$log" 2>&1 || status=$?
if ((status != 0)); then
  tail -n 40 "$log" >&2
  echo "dpkg-buildpackage -S failed (status $status); the whole output is in $log" >&2
  exit 1
fi
mv "$work"/*.dsc "$work"/*.orig.tar.gz "$work"/*.debian.tar.* "$work"/*_source.changes \
  "$work"/*_source.buildinfo "$out"/
rm -rf "$work"
ls "$out"/*.dsc
