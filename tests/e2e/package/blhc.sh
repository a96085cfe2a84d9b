#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# blhc over the package's build log in <folder>: every compiler and linker
# command ran with the hardening flags dpkg-buildflags gives (PIE is the
# compiler's own default here, as --debian has it; the programs are bound at
# once, so -z now is asked of every link), and none ran unseen.
#   blhc.sh <blhc> <folder>
blhc=$1 folder=$2
[ -f "$folder/build.log" ] || { echo "no build.log in $folder"; exit 1; }
exec "$blhc" --debian --bindnow --line-numbers "$folder/build.log"
