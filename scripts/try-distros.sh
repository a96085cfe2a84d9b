#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make try-distros: the tree tried on other Debian releases as a user of each
# meets it. For each release named (bookworm and trixie when none is), a
# throwaway chroot made by mmdebstrap from the archive this machine's apt uses,
# a fresh clone of the tree's HEAD copied in, and there, as root:
#   run    make run reaches the sign quiz's one-line no-display message
#          (no DISPLAY, no terminal on standard input);
#   rules  make rules plays a question in a pty of 80 x 25;
#   deb    make deb builds, apt installs the package, a plain user runs both
#          programs from it (rulequiz --terminal plays a question in a pty,
#          signquiz says its no-display line), and a purge leaves nothing of it;
#   test   make test passes whole.
# Each release's base tarball is kept in <out folder> (the next run only
# unpacks it); each run starts from a fresh copy of it, and every step's
# output is in <out folder>/<release>/<step>.log.
#   scripts/try-distros.sh <out folder> [RELEASE ...]
#   TRY_STEPS="run rules deb test" (the default) picks steps; JOBS=N the builds'.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 ]] || {
  echo "usage: $0 <out folder> [RELEASE ...]" >&2
  exit 2
}
out=$1
shift
releases=("$@")
[[ ${#releases[@]} -gt 0 ]] || releases=(bookworm trixie)
read -r -a steps <<<"${TRY_STEPS:-run rules deb test}"
jobs=${JOBS:-4}
if [[ $(id -u) -ne 0 ]]; then
  echo "try-distros: needs root (mmdebstrap's root mode, mounts and chroot); run it as root or with sudo" >&2
  exit 1
fi
for step in "${steps[@]}"; do
  case $step in run | rules | deb | test) ;; *)
    echo "try-distros: no step '$step' (run, rules, deb, test)" >&2
    exit 2
    ;;
  esac
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
commit=$(git -C "$here" rev-parse HEAD)
[[ -z $(git -C "$here" status --porcelain --untracked-files=no) ]] ||
  echo "try-distros: the tree has changes git has not committed; only HEAD ($commit) is tried"

# The line each quiz writes when it has neither a terminal nor a display.
readonly NO_DISPLAY_LINE="Road sign quiz: no display: cannot open a window (DISPLAY is not set)"
# Inside each chroot: the tree's clone, and a plain user for the installed programs.
readonly SRC=/src/road-quizzes
readonly USER_PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
readonly ROOT_PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# Node reads only its own authorities unless told; where this machine tells it
# to read the system's, so does the chroot.
node_cas=()
[[ -z ${NODE_EXTRA_CA_CERTS:-} ]] || node_cas=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
# A user's terminal names itself; a caller with none (a script, a test runner) gets xterm.
term=${TERM:-dumb}
[[ $term != dumb ]] || term=xterm

# The archive this machine's apt uses: its mirrors for the release and its
# security updates, and whether it checks the Release files' dates.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 !~ /-security$/ {print $1; exit}')
security=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 ~ /-security$/ {print $1; exit}')
mirror=${mirror:-http://deb.debian.org/debian/}
security=${security:-http://deb.debian.org/debian-security/}
aptopts=()
for option in Acquire::Check-Valid-Until Acquire::Check-Date; do
  value=$(apt-config dump "$option" | awk -v o="$option" '$1 == o {gsub(/[";]/, "", $2); print $2}')
  [[ $value != false ]] || aptopts+=(--aptopt="$option \"false\"")
done

root=
# Processes left in the chroot (an agent, a server a test forgot) end with it,
# then what was mounted there is unmounted, innermost first.
leave_root() {
  [[ -n $root && -d $root ]] || return 0
  local process
  for process in /proc/[0-9]*; do
    [[ $(readlink "$process/root" 2>/dev/null) == "$root" ]] && kill -KILL "${process#/proc/}" 2>/dev/null
  done
  local mount
  for mount in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r); do
    umount "$mount" 2>/dev/null || umount -l "$mount"
  done
  root=
}
trap leave_root EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

base_tarball() {
  local release=$1
  local tarball=$out/$release-base.tar
  if [[ ! -s $tarball ]]; then
    echo "$release: making the base tarball (mmdebstrap, from $mirror)" >&2
    mmdebstrap --variant=apt --include=ca-certificates,make "${aptopts[@]}" "$release" "$out/$release-part.tar" \
      "deb $mirror $release main" "deb $mirror $release-updates main" \
      "deb $security $release-security main" >"$out/$release-base.log" 2>&1 || {
      tail -n 20 "$out/$release-base.log" >&2
      echo "$release: mmdebstrap failed; its output is in $out/$release-base.log" >&2
      return 1
    }
    mv "$out/$release-part.tar" "$tarball"
  fi
  echo "$tarball"
}

# A fresh root from the tarball, with /proc, /sys, a pty instance of its own
# and /dev/shm mounted, the machine's resolver, the tree cloned at /src and the
# user "player".
enter_root() {
  local release=$1 tarball=$2
  root=$out/$release/root
  if findmnt -rn -o TARGET | grep -qF "$root/"; then
    echo "$release: something is still mounted under $root; not removing it" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
  mkdir -p "$root"
  tar -xf "$tarball" -C "$root"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The certificate authorities this machine trusts beyond the release's own
  # (a local proxy's, say), added as a user of it adds one.
  local added
  added=$(python3 - /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/ca-certificates.crt" \
    "$root/usr/local/share/ca-certificates" <<'PY'
import re
import sys

PEM = re.compile(r"-----BEGIN CERTIFICATE-----.*?-----END CERTIFICATE-----", re.S)


def certificates(path):
    try:
        with open(path, encoding="ascii", errors="replace") as f:
            return PEM.findall(f.read())
    except OSError:
        return []


known = {"".join(c.split()) for c in certificates(sys.argv[2])}
extra = [c for c in certificates(sys.argv[1]) if "".join(c.split()) not in known]
for i, c in enumerate(extra):
    with open(f"{sys.argv[3]}/this-machine-{i}.crt", "w", encoding="ascii") as f:
        f.write(c + "\n")
print(len(extra))
PY
  )
  ((added == 0)) || chroot "$root" update-ca-certificates >/dev/null 2>&1
  git clone -q --no-checkout "$here" "$root$SRC"
  git -C "$root$SRC" checkout -q --detach "$commit"
  echo "player:x:1000:1000:Player:/home/player:/bin/sh" >>"$root/etc/passwd"
  echo "player:x:1000:" >>"$root/etc/group"
  mkdir -p "$root/home/player"
  chown 1000:1000 "$root/home/player"
}

# A command in the chroot as root would type it in the clone.
as_root() {
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root PATH="$ROOT_PATH" LANG=C.UTF-8 \
    TERM="$term" "${node_cas[@]}" /bin/sh -c "cd $SRC && $1"
}

# A command in the chroot as the user "player" would type it.
as_player() {
  chroot --userspec=1000:1000 "$root" /usr/bin/env -i HOME=/home/player USER=player LOGNAME=player \
    PATH="$USER_PATH" LANG=C.UTF-8 TERM="$term" /bin/sh -c "cd && $1"
}

# A command whose status is 1 and whose output has the no-display line.
says_no_display() {
  local log=$1 status=0
  shift
  "$@" </dev/null >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    echo "it ended with status 0; the no-display line wants status 1"
    return 1
  fi
  grep -qFx "$NO_DISPLAY_LINE" "$log" || {
    echo "its output has no line '$NO_DISPLAY_LINE'"
    return 1
  }
}

step_run() {
  says_no_display "$1" as_root "make run JOBS=$jobs"
}

# The rules quiz played in tmux, on a pty of 80 x 25, from its title to its
# end: a key begins, question 1 is answered with 1 and judged, a key brings
# question 2, Escape leaves, a key at the closing screen ends it with status 0.
# Each key is sent again until the screen shows what it brings (the quiz drops
# keys typed before its reader waits). The screens, as tmux shows them, go to
# the log.
play_a_question() {
  # A tmux server of the release's own, so that releases can be tried at once.
  local first_wait=$1 socket=${root%/root}/tmux.sock conf=${root%/root}/tmux.conf status
  shift
  printf 'set -g remain-on-exit on\nset -g history-limit 100000\n' >"$conf"
  local -a tm=(tmux -S "$socket" -f "$conf")
  "${tm[@]}" kill-server 2>/dev/null || true
  # A shell between tmux and the program tells its status on the screen (tmux
  # itself has been seen to leave the program unreaped).
  "${tm[@]}" new-session -d -x 80 -y 25 -s quiz \
    "$(printf '%q ' sh -c '"$@"; printf "\\nended with status %s\\n" "$?"' sh "$@")"
  screen() { "${tm[@]}" capture-pane -p -t quiz; }
  dead() { [[ $("${tm[@]}" display-message -p -t quiz '#{pane_dead}') == 1 ]]; }
  # until_shown SECONDS TEXT [KEY]: waits for TEXT on the screen, sending KEY each round.
  until_shown() {
    local limit=$(($(date +%s) + $1)) text=$2 key=${3:-}
    while ! screen | grep -qE "$text"; do
      # What it wrote before it ended is on the screen by now.
      if dead && screen | grep -qE "$text"; then
        break
      elif dead || (($(date +%s) > limit)); then
        echo "the screen never showed '$text'; it showed:"
        screen
        return 1
      fi
      [[ -z $key ]] || "${tm[@]}" send-keys -t quiz "$key"
      sleep 0.5
    done
    echo "shown: $(screen | grep -oE "$text" | head -n 1)"
  }
  local ok=0
  until_shown "$first_wait" "Press any key to begin" &&
    until_shown 60 "Question No\\. 1 " Space &&
    until_shown 60 "CORRECT|The correct answer was No\\." 1 &&
    until_shown 60 "Question No\\. 2 " Space &&
    until_shown 60 "Press any key for DOS" Escape &&
    until_shown 60 "ended with status [0-9]+" Enter || ok=1
  status=$(screen | sed -n 's/^ended with status \([0-9]*\)$/\1/p' | tail -n 1)
  echo "--- the pane, its history too:"
  "${tm[@]}" capture-pane -p -S - -t quiz
  "${tm[@]}" kill-server 2>/dev/null || true
  echo "status ${status:-none}"
  ((ok == 0)) && [[ $status == 0 ]]
}

step_rules() {
  play_a_question 1800 chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root PATH="$ROOT_PATH" \
    LANG=C.UTF-8 TERM="$term" /bin/sh -c "cd $SRC && exec make rules JOBS=$jobs" >"$1" 2>&1
}

step_deb() {
  local log=$1 arch
  {
    arch=$(chroot "$root" dpkg --print-architecture)
    as_root "make deb && apt-get -o DPkg::Lock::Timeout=1200 install -y ./build-deb/road-quizzes_*_$arch.deb" &&
      chroot "$root" dpkg-query -L road-quizzes >"$root/tmp/installed-files" &&
      play_a_question 60 chroot --userspec=1000:1000 "$root" /usr/bin/env -i \
        HOME=/home/player USER=player LOGNAME=player PATH="$USER_PATH" LANG=C.UTF-8 TERM="$term" \
        rulequiz --terminal &&
      says_no_display "$root/tmp/signquiz.log" as_player signquiz &&
      echo "signquiz: $NO_DISPLAY_LINE" &&
      as_root "apt-get -o DPkg::Lock::Timeout=1200 purge -y road-quizzes"
  } >"$log" 2>&1 || return 1
  # Purged: dpkg knows no file of it, and every file it installed is gone, as is
  # every folder it installed that no other package has.
  if chroot "$root" dpkg-query -L road-quizzes >/dev/null 2>&1; then
    echo "dpkg still lists files of road-quizzes after the purge"
    return 1
  fi
  local path left=()
  while IFS= read -r path; do
    [[ -n $path && $path != /. ]] || continue
    if [[ -L $root$path || -f $root$path ]]; then
      left+=("$path")
    elif [[ -d $root$path ]] && ! chroot "$root" dpkg-query -S "$path" >/dev/null 2>&1; then
      left+=("$path/")
    fi
  done <"$root/tmp/installed-files"
  if ((${#left[@]} > 0)); then
    echo "the purge left: ${left[*]}"
    return 1
  fi
  echo "purged: none of its $(wc -l <"$root/tmp/installed-files") paths is left" >>"$log"
}

step_test() {
  as_root "make test JOBS=$jobs" </dev/null >"$1" 2>&1 || {
    grep -E "tests passed|tests failed|^-- Tests left out|left out|did not run|\(Failed\)|\(Timeout\)" "$1" | tail -n 40
    return 1
  }
}

results=()
failed=0
for release in "${releases[@]}"; do
  tarball=$(base_tarball "$release" | tail -n 1) || {
    results+=("$release: no base tarball")
    failed=1
    continue
  }
  enter_root "$release" "$tarball"
  version=$(cat "$root/etc/debian_version")
  for step in "${steps[@]}"; do
    log=$out/$release/$step.log
    echo "$release ($version): make $step ..."
    started=$SECONDS
    if problem=$("step_$step" "$log"); then
      results+=("$release ($version): make $step: passed ($((SECONDS - started)) s)")
    else
      results+=("$release ($version): make $step: FAILED after $((SECONDS - started)) s (its output: $log)")
      [[ -z $problem ]] || echo "$problem" | sed "s/^/  /"
      tail -n 15 "$log" | sed "s/^/  | /"
      failed=1
    fi
  done
  leave_root
done
printf '%s\n' "${results[@]}"
exit "$failed"
