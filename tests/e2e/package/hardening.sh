#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The programs in the .deb in <folder> carry their hardening: built as PIE,
# stack protected, fortified functions used, read-only relocations, bound at
# once. Control-flow protection is not asked for: the C library's own start
# files (Scrt1.o, crti.o) carry no IBT/SHSTK note here, so no program linked
# with them can show one. Branch protection (BTI and PAC) is an arm64
# feature; a hardening-check that looks for it everywhere (Debian 13's) is
# told not to on another architecture.
#   hardening.sh <hardening-check> <folder>
check=$1 folder=$2
set -- "$folder"/road-quizzes_*.deb
[ -f "$1" ] || { echo "no .deb in $folder"; exit 1; }
tree=$(mktemp -d) || exit 1
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$1" "$tree" || exit 1
skip=--nocfprotection
if [ "$(dpkg-deb -f "$1" Architecture)" != arm64 ] && "$check" --help 2>&1 | grep -q -- --nobranchprotection; then
  skip="$skip --nobranchprotection"
fi
exec "$check" $skip "$tree"/usr/bin/signquiz "$tree"/usr/bin/rulequiz
