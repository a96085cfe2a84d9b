#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# One case of scripts/ensure-packages.sh, with two packages missing of three
# listed, under stand-ins that log each apt-get run (its arguments, the
# frontend it was given, whether sudo ran it, whether the dpkg lock was free):
#   root                  apt-get update, then install of the two, at once
#   sudo                  the same through password-less sudo, which passes on
#                         no environment of its own accord
#   sudo-asks-a-password  no apt-get; the exact install line is printed
#   no-sudo               the same
#   nothing-missing       no apt-get and nothing said
#   lock-held             one line says it waits for the held dpkg lock, and
#                         install runs only once the lock is given back
#   lock-held-too-long    with no time to wait, it gives up: no install
#   ensure_packages_test.sh <ensure-packages.sh> <case> <scratch parent>
set -euo pipefail
script=$1 case=$2
scratch=$(mktemp -d "$3/ensure-packages.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL ($case): $*" >&2
  for f in out err log; do [[ -f $scratch/$f ]] && sed "s/^/  $f: /" "$scratch/$f" >&2; done
  exit 1
}

# A PATH of the stand-ins and of the few real tools the script needs: no real
# apt-get or sudo is on it.
bin=$scratch/bin
mkdir -p "$bin"
for tool in bash env cat grep sed awk stat sleep dirname flock true; do
  ln -s "$(type -P "$tool")" "$bin/$tool"
done
locks=$scratch/root
mkdir -p "$locks/var/lib/dpkg" "$locks/var/lib/apt/lists" "$locks/var/cache/apt/archives"
touch "$locks/var/lib/dpkg/lock-frontend" "$locks/var/lib/dpkg/lock" "$locks/var/lib/apt/lists/lock" \
  "$locks/var/cache/apt/archives/lock"
log=$scratch/log
touch "$log"
printf '# what a case needs\npkg-here\npkg-one\n\npkg-two\n' >"$scratch/list.txt"

cat >"$bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
[[ ${!#} == pkg-here ]] && { printf 'install ok installed'; exit 0; }
echo "dpkg-query: no packages found matching ${!#}" >&2
exit 1
STUB
printf '#!/usr/bin/env bash\necho %s\n' "$([[ $case == root || $case == lock-* || $case == nothing-missing ]] && echo 0 || echo 1000)" >"$bin/id"
cat >"$bin/apt-get" <<STUB
#!/usr/bin/env bash
if flock -n "$locks/var/lib/dpkg/lock-frontend" true; then lock=free; else lock=held; fi
echo "frontend=\${DEBIAN_FRONTEND:-} sudo=\${SUDO_USER:-no} lock=\$lock args=\$*" >>"$log"
STUB
case $case in
  sudo)
    # As sudo does: a fresh environment (PATH kept here, so that the stand-in
    # apt-get is the one found), SUDO_USER set.
    cat >"$bin/sudo" <<'STUB'
#!/usr/bin/env bash
[[ $1 == -n ]] && shift
exec env -i PATH="$PATH" SUDO_USER=tester "$@"
STUB
    ;;
  sudo-asks-a-password)
    printf '#!/usr/bin/env bash\necho "sudo: a password is required" >&2\nexit 1\n' >"$bin/sudo"
    ;;
esac
chmod +x "$bin"/*

run() {
  env -i PATH="$bin" ENSURE_PACKAGES_LOCK_ROOT="$locks" "$@" "$script" "$scratch/list.txt" \
    >"$scratch/out" 2>"$scratch/err"
}
# apt-get's options: a bound on its own wait for the lock, and no question
# about a changed configuration file.
options='-o DPkg::Lock::Timeout=[0-9]* -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold'
update_line() { grep -c "^frontend=noninteractive .*lock=.* args=$options update" "$log" || true; }
install_line() {
  grep -c "^frontend=noninteractive sudo=$1 lock=free args=$options install .*-y .* pkg-one pkg-two\$" "$log" || true
}

case $case in
  root | sudo)
    run || fail "failed"
    who=no
    [[ $case == sudo ]] && who=tester
    [[ $(wc -l <"$log") -eq 2 && $(update_line) -eq 1 && $(install_line $who) -eq 1 ]] ||
      fail "apt-get was not run as update then install of the two, non-interactive"
    [[ $(head -n 1 "$log") == *update* ]] || fail "install ran before update"
    [[ ! -s $scratch/err && $(cat "$scratch/out") == "Installing: pkg-one pkg-two" ]] || fail "it said more"
    ;;
  sudo-asks-a-password | no-sudo)
    if run; then fail "it succeeded with nothing installed"; fi
    [[ ! -s $log ]] || fail "apt-get ran"
    [[ $(cat "$scratch/err") == "Missing packages. Install them with:"$'\n'"  sudo apt-get install -y --no-install-recommends pkg-one pkg-two" ]] ||
      fail "the install line is not the exact one"
    ;;
  nothing-missing)
    printf 'pkg-here\n' >"$scratch/list.txt"
    run || fail "failed"
    [[ ! -s $log && ! -s $scratch/out && ! -s $scratch/err ]] || fail "it did or said something"
    ;;
  lock-held | lock-held-too-long)
    exec 9>"$locks/var/lib/dpkg/lock-frontend"
    flock 9
    if [[ $case == lock-held-too-long ]]; then
      if run ENSURE_PACKAGES_LOCK_TIMEOUT=0; then fail "it succeeded with the lock held"; fi
      [[ $(update_line) -eq 1 && $(wc -l <"$log") -eq 1 ]] || fail "apt-get install ran with the lock held"
      grep -q "^Gave up after 0 s: $locks/var/lib/dpkg/lock-frontend is still held" "$scratch/err" ||
        fail "it did not say that it gave up"
      exit 0
    fi
    run 9>&- &
    waiter=$!
    # Until it says that it waits (or ends, which fails below).
    while ! grep -q '^Waiting' "$scratch/out" 2>/dev/null && kill -0 "$waiter" 2>/dev/null; do sleep 0.1; done
    exec 9>&-
    wait "$waiter" || fail "failed"
    [[ $(grep -c '^Waiting' "$scratch/out") -eq 1 ]] || fail "it did not say once that it waits"
    grep -q "^Waiting for the package system's lock $locks/var/lib/dpkg/lock-frontend, held by process [0-9]*.*, to install pkg-one pkg-two (at most 1200 s)\$" "$scratch/out" ||
      fail "the line does not say what it waits for"
    [[ $(update_line) -eq 1 && $(install_line no) -eq 1 ]] || fail "apt-get install ran while the lock was held"
    ;;
  *) fail "no such case" ;;
esac
echo "$case: as expected"
