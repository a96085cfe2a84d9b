#!/bin/sh
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# What a distribution's catalogue makes of an installed tree: appstreamcli
# compose writes a catalogue holding a component for each ID given, each with
# cached icons (taken from the installed PNG icons, 64 × 64 at least) and the
# desktop entry it is launched by, and reports no issue of any kind.
#   check_compose.sh <appstreamcli-compose> <tree> <prefix> <id>...
compose=$1 tree=$2 prefix=$3
shift 3
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
"$compose" --no-net --no-color --origin=check --prefix="$prefix" --result-root="$out" \
  --hints-dir="$out/hints" "$tree" || exit 1
catalogue=$out$prefix/share/swcatalog/xml/check.xml.gz
[ -f "$catalogue" ] || { echo "no catalogue written"; exit 1; }
status=0
# Every unit of the report lists its issues, a "- tag:" line each; none may have
# any but the one known: no homepage (AppStream 1.0 reports it), as the project
# has no web home.
hints=$out/hints/check.hints.yaml
[ "$(grep -c '^- Unit:' "$hints")" -gt 0 ] || { echo "compose reports no unit"; status=1; }
if grep -E '^ *- tag: ' "$hints" | sed 's/^ *- tag: //' | grep -qvxF asv-url-homepage-missing ||
  { grep -q '^  Hints:$' "$hints" && ! grep -qE '^ *- tag: ' "$hints"; }; then
  echo "compose reports issues:"
  sed -n '/^- Unit:/,$p' "$hints"
  status=1
fi
components=$(gzip -dc "$catalogue" | grep -c '<component ')
[ "$components" -eq $# ] || { echo "the catalogue holds $components components, not $#"; status=1; }
for id in "$@"; do
  # The component of that ID, from its <id> to its end.
  component=$(gzip -dc "$catalogue" | sed -n "/<id>$id<\/id>/,/<\/component>/p")
  if [ -z "$component" ]; then echo "$id: not in the catalogue"; status=1; continue; fi
  printf '%s\n' "$component" | grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" ||
    { echo "$id: no desktop entry to launch it"; status=1; }
  for size in 64 128; do
    printf '%s\n' "$component" | grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">$id.png</icon>" ||
      { echo "$id: no cached icon of ${size}x$size"; status=1; }
    [ -f "$out$prefix/share/swcatalog/icons/check/${size}x$size/$id.png" ] ||
      { echo "$id: icon ${size}x$size not written"; status=1; }
  done
done
exit $status
