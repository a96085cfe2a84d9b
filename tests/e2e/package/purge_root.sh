#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Purges the package from <root> (install_root.sh made it) and checks that
# nothing of it is left: outside dpkg's own database (whose locks and records
# dpkg keeps) the root holds what it held before the install, dpkg knows the
# package no more, and it kept no file of it.
#   purge_root.sh <root>
root=$1
db=$root/var/lib/dpkg
dpkg --root="$root" --log="$root.log" --purge road-quizzes || exit 1
status=0
left=$(cd "$root" && find . | sort | comm -13 "$root.before" - | grep -v '^\./var/lib/dpkg/')
if [ -n "$left" ]; then
  echo "the purge left: $left"
  status=1
fi
if ls "$db/info" | grep -q '^road-quizzes[.:]'; then
  echo "dpkg keeps files of road-quizzes: $(ls "$db/info" | grep '^road-quizzes[.:]')"
  status=1
fi
if dpkg-query --admindir="$db" -W road-quizzes 2>/dev/null | grep -q .; then
  echo "dpkg still knows road-quizzes: $(dpkg-query --admindir="$db" -W -f='${db:Status-Abbrev}' road-quizzes)"
  status=1
fi
[ $status -eq 0 ] && echo "purged: the root holds what it held before the install"
exit $status
