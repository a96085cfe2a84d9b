#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs the Debian/Ubuntu packages listed in scripts/packages.txt (or in the lists
# named, e.g. scripts/packages-fuzz.txt) that are missing, when run as root or with
# password-less sudo; otherwise prints the exact command.
#   scripts/ensure-packages.sh [list ...]
# apt-get runs without questions (DEBIAN_FRONTEND=noninteractive, no input) and
# only once the package system's locks are free: a fresh machine's automatic
# upgrades hold them for minutes. While another process holds one, this says so
# in one line and waits, at most ENSURE_PACKAGES_LOCK_TIMEOUT seconds (1200).
# ENSURE_PACKAGES_LOCK_ROOT, when set, is the folder the lock files are looked
# for under instead of / (for a test's own lock files).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[[ ${#lists[@]} -eq 0 ]] && lists=("$here/packages.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^\s*(#|$)')
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
if ! command -v apt-get >/dev/null 2>&1; then
  echo "These packages are needed: ${missing[*]} (apt-get not found; install them with your package manager)" >&2
  exit 1
fi
# What runs apt-get with the environment it is given: sudo passes on none of
# this one, so the frontend is set behind it.
if [[ $(id -u) -eq 0 ]]; then
  as_root=(env)
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n env)
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

locks=${ENSURE_PACKAGES_LOCK_ROOT:-}
timeout=${ENSURE_PACKAGES_LOCK_TIMEOUT:-1200}
deadline=$((SECONDS + timeout))
# The process holding a lock on <file> (any kind: apt and dpkg take fcntl
# locks), as /proc/locks lists it by device and inode; nothing when none does.
holder() {
  local dev ino
  read -r dev ino < <(stat -L -c '%d %i' -- "$1" 2>/dev/null) || return 0
  local id
  id=$(printf '%02x:%02x:%d' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$ino")
  awk -v id="$id" '{ for (i = 2; i <= NF; i++) if ($i == id) { print $(i - 1); exit } }' /proc/locks 2>/dev/null
}
# Waits until no process holds any of the lock files; <what> says what for.
#   wait_for_locks <what> <file>...
wait_for_locks() {
  local what=$1 said=false file pid held
  shift
  while :; do
    held=
    for file in "$@"; do
      pid=$(holder "$locks$file")
      [[ -n $pid ]] && held=$file && break
    done
    [[ -z $held ]] && return 0
    if ! $said; then
      local name
      name=$(cat "/proc/$pid/comm" 2>/dev/null || true)
      echo "Waiting for the package system's lock $locks$held, held by process $pid${name:+ ($name)}," \
        "to $what (at most ${timeout} s)"
      said=true
    fi
    if ((SECONDS >= deadline)); then
      echo "Gave up after ${timeout} s: $locks$held is still held by process $pid; try again once it is done" >&2
      exit 1
    fi
    sleep 1
  done
}
# apt-get as root, without questions (none from debconf, and a configuration
# file changed here is kept when a package upgraded on the way brings a new
# one), waiting itself too for what is left of the time (a lock taken between
# the look and apt-get's own start).
apt_get() {
  local left=$((deadline - SECONDS))
  ((left > 0)) || left=0
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$left" \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "$@" </dev/null
}

echo "Installing: ${missing[*]}"
wait_for_locks "update the package lists" /var/lib/apt/lists/lock
apt_get update -qq
wait_for_locks "install ${missing[*]}" /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/cache/apt/archives/lock
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
