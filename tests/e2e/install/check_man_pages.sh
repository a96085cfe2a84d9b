#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Each manual page given exists and man --warnings finds nothing in it (man says
# what is wrong on standard error and still succeeds).
#   check_man_pages.sh <man> <page>...
man=$1
shift
status=0
for page in "$@"; do
  if [ ! -f "$page" ]; then echo "$page: missing"; status=1; continue; fi
  warnings=$("$man" --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then printf '%s:\n%s\n' "$page" "$warnings"; status=1; fi
done
exit $status
