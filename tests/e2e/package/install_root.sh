#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs the .deb in <folder> into <root>, a throwaway root made afresh, as
# dpkg installs into a system: dpkg --root. The root's package database is a
# copy of this machine's, so the dependencies count as installed, and their
# files are this machine's own, which the programs then use as they run from
# the root. (A root of its own, made with debootstrap, would need a mirror and
# minutes for every run.) What the root holds before the install is noted in
# <root>.before, for the purge to be compared with.
#   install_root.sh <folder> <root>
folder=$1 root=$2
set -- "$folder"/road-quizzes_*.deb
[ -f "$1" ] || { echo "no .deb in $folder"; exit 1; }
rm -rf "$root"
db=$root/var/lib/dpkg
mkdir -p "$db/info" "$db/updates" "$db/triggers" "$root/tmp" || exit 1
cp /var/lib/dpkg/status "$db/status" || exit 1
: > "$db/available"
# Each installed package's file list, empty: their files are not in the root.
dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 == "ii" {print $2}' |
  while read -r package; do : > "$db/info/$package.list"; done
(cd "$root" && find . | sort) > "$root.before"
dpkg --root="$root" --log="$root.log" --install "$1" || exit 1
installed=$(dpkg-query --admindir="$db" -W -f='${db:Status-Abbrev}' road-quizzes)
echo "road-quizzes in $root: $installed"
[ "$installed" = "ii " ]
