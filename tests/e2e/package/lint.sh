#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Lintian over the package build in <folder> (its .changes: both .debs and the
# .buildinfo), every tag shown, down to the informational and pedantic ones, and
# any tag at all a failure: each is either gone or overridden, with its reason,
# in debian/*.lintian-overrides. Where one lintian would use an override that
# another calls unused, the tag is named here as known instead, and why:
# - out-of-date-standards-version: the Standards-Version is the policy the
#   package was last checked against (Debian 12's, 4.6.2), which a later
#   lintian calls out of date until it is checked against a later one;
# - appstream-metadata-validation-failed, only while the one issue that
#   appstreamcli validate-tree finds in the package is url-homepage-missing
#   (AppStream 1.0 reports it; the project has no web home, as
#   debian/source/lintian-overrides says): the same validation passes when
#   told that this one is known.
#   lint.sh <lintian> <folder>
lintian=$1 folder=$2
set -- "$folder"/*.changes
[ -f "$1" ] || { echo "no .changes in $folder"; exit 1; }
known=out-of-date-standards-version
for deb in "$folder"/road-quizzes_*.deb; do
  [ -f "$deb" ] || continue
  tree=$(mktemp -d) || exit 1
  dpkg-deb -x "$deb" "$tree" || { rm -rf "$tree"; exit 1; }
  if ! appstreamcli validate-tree --no-net "$tree" >/dev/null 2>&1 &&
    appstreamcli validate-tree --no-net --override=url-homepage-missing=info "$tree" >/dev/null 2>&1; then
    known="$known,appstream-metadata-validation-failed"
  fi
  rm -rf "$tree"
done
exec "$lintian" --pedantic --display-info --fail-on error,warning,info,pedantic --suppress-tags "$known" "$@"
