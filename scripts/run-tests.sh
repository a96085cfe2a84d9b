#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make test's run of a build folder's tests: ctest, and then a failure, with a
# sentence saying which, when any test was left out at configure (a tool it
# runs is missing: tests-left-out.txt, written by configure) or did not run
# (skipped, disabled or not run, as ctest's JUnit report says). ctest's own
# summary stays its last word; these sentences come after it.
#   scripts/run-tests.sh <build folder> [jobs [ctest arguments...]]
set -uo pipefail
build=$1
jobs=${2:-$(nproc)}
shift $(($# < 2 ? $# : 2))
cd "$build" || exit 1
report=ctest-report.xml
rm -f "$report"
# A sanitized build's run is for the code it built with the sanitizers. The tests
# that run none of it are left out there, and named: the pages' (their code is
# built anew by emscripten), the package's (dpkg-buildpackage builds its own),
# the install's (they check installed files, and a fresh clone builds its own),
# the package installer's (a script, with stand-ins for apt), and those that
# play the installed package, whose root the package's tests, left out, make.
unsanitized='^(Browser|Firefox|WebKit|Orca|Package|Install|EnsurePackages|Licence)\.'
unsanitized+='|^Cases/Installed(Program|Signquiz)\.|^RulequizInTmux\.TheInstalledPackage'
# And the one the sanitizers' own runtime cannot run: it leaves the program no
# descriptor, and the runtime needs one to look at memory before a virtual
# call, so it reports every such call as on no object.
beyond_sanitizers='^RulequizInTmux\.WithNoDescriptorLeftItSaysWhy$'
left_out=()
if grep -qx 'QUIZ_SANITIZE:BOOL=ON' CMakeCache.txt 2>/dev/null; then
  mapfile -t unsanitized_tests < <(ctest -N -R "$unsanitized" | awk '/Test +#[0-9]+:/ { print $3 }')
  if ((${#unsanitized_tests[@]} > 0)); then
    echo "Left out of this sanitized run, since they run none of its sanitized code (${#unsanitized_tests[@]}):" \
      "$(printf '%s\n' "${unsanitized_tests[@]}" | sed 's/\..*//' | sort | uniq -c | awk '{ printf "%s%s.* (%d)", (NR > 1 ? ", " : ""), $2, $1 }')."
  fi
  mapfile -t beyond_tests < <(ctest -N -R "$beyond_sanitizers" | awk '/Test +#[0-9]+:/ { print $3 }')
  if ((${#beyond_tests[@]} > 0)); then
    echo "Left out of this sanitized run, since the sanitizers' runtime needs a descriptor it leaves none of:" \
      "$(printf '%s\n' "${beyond_tests[@]}" | paste -sd ' ')."
  fi
  left_out=(-E "$unsanitized|$beyond_sanitizers")
fi
ctest --output-on-failure --no-tests=error -j "$jobs" --output-junit "$report" "${left_out[@]}" "$@"
status=$?

failed=0
if [[ -s tests-left-out.txt ]]; then
  echo "Tests left out at configure, a tool they run missing: $(paste -sd ';' tests-left-out.txt | sed 's/;/; /g')."
  failed=1
elif [[ ! -f tests-left-out.txt ]]; then
  echo "No tests-left-out.txt in $build: configure it with -DBUILD_TESTING=ON."
  failed=1
fi

if [[ ! -f $report ]]; then
  echo "ctest wrote no report ($build/$report)."
  failed=1
else
  # Each <testcase> names its test and status; one not run carries a <skipped>
  # with the reason.
  did_not_run=$(awk '
    function text(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "'\''", s)
      gsub(/&amp;/, "\\&", s)
      return s
    }
    function attribute(line, key,   v) {
      if (!match(line, key "=\"[^\"]*\"")) return ""
      v = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
      return text(v)
    }
    /<testcase / {
      name = attribute($0, "name"); status = attribute($0, "status"); pending = ""
      if (status == "disabled") print name " (disabled)"
      else if (status == "notrun") pending = name
      next
    }
    pending != "" && /<skipped / {
      why = attribute($0, "message")
      if (why == "SKIP_REGULAR_EXPRESSION_MATCHED" || why ~ /^SKIP_RETURN_CODE/) print pending " (skipped)"
      else print pending " (not run: " why ")"
      pending = ""
    }
    pending != "" && /<\/testcase>/ { print pending " (not run)"; pending = "" }
  ' "$report" | paste -sd ';' | sed 's/;/, /g')
  if [[ -n $did_not_run ]]; then
    echo "Tests that did not run: $did_not_run."
    failed=1
  fi
fi

if ((failed)); then
  echo "make test fails: every test must be there and run."
  exit 1
fi
exit "$status"
