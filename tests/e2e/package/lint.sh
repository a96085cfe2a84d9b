#!/bin/sh
# Lintian over the package build in <folder> (its .changes: both .debs and the
# .buildinfo), every tag shown, down to the informational and pedantic ones, and
# any tag at all a failure: each is either gone or overridden, with its reason,
# in debian/*.lintian-overrides. One tag is known rather than overridden, since
# an override that one lintian uses is one another calls unused: the
# Standards-Version is the policy the package was last checked against (Debian
# 12's, 4.6.2), which a later lintian calls out of date until it is checked
# against a later one.
#   lint.sh <lintian> <folder>
lintian=$1 folder=$2
set -- "$folder"/*.changes
[ -f "$1" ] || { echo "no .changes in $folder"; exit 1; }
exec "$lintian" --pedantic --display-info --fail-on error,warning,info,pedantic \
  --suppress-tags out-of-date-standards-version "$@"
