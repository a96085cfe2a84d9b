#!/bin/sh
# Lintian over the package build in <folder> (its .changes: both .debs and the
# .buildinfo), every tag shown, down to the informational and pedantic ones, and
# any tag at all a failure: each is either gone or overridden, with its reason,
# in debian/*.lintian-overrides.
#   lint.sh <lintian> <folder>
lintian=$1 folder=$2
set -- "$folder"/*.changes
[ -f "$1" ] || { echo "no .changes in $folder"; exit 1; }
exec "$lintian" --pedantic --display-info --fail-on error,warning,info,pedantic "$@"
