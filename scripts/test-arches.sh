#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make test-arches: the Debian package cross-built for other architectures, and
# every test that needs no display, browser or terminal (all but the end-to-end
# ones) run on each under qemu-user (or directly, where this machine runs the
# architecture's programs itself). For each architecture named (arm64, armhf,
# i386 and s390x when none is), a throwaway chroot of this machine's Debian
# release made by mmdebstrap from the archive this machine's apt uses, with
# the cross compilers, the architecture's libraries and qemu-user-static
# (scripts/packages-arches-chroot.txt); in it, from a copy of the files git knows:
#   package  dpkg-buildpackage -a ARCH builds the package (debian/rules runs the
#            packers the build makes under qemu-user);
#   data     the data files and icons in that package, and the screenshots its
#            build took, are byte for byte those a build for this machine makes;
#   tests    a cross build with the tests (its binaries, gtest's discovery and
#            the packers among them, run under qemu-user), then ctest, but the
#            tests labelled e2e and, under qemu-user, those of what it cannot
#            do (QEMU_LEFT_OUT below, which the summary names).
# Each architecture's chroot is kept as a tarball in <out folder>, made again
# when its package list changes; each run starts from a fresh copy of it, which
# is removed once every step has passed. Every step's output is in
# <out folder>/<arch>/<step>.log.
#   scripts/test-arches.sh <out folder> [ARCH ...]
#   JOBS=N the builds' and ctest's parallel jobs (4).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 ]] || {
  echo "usage: $0 <out folder> [ARCH ...]" >&2
  exit 2
}
out=$1
shift
arches=("$@")
[[ ${#arches[@]} -gt 0 ]] || arches=(arm64 armhf i386 s390x)
jobs=${JOBS:-4}
if [[ $(id -u) -ne 0 ]]; then
  echo "test-arches: needs root (mmdebstrap's root mode, mounts and chroot); run it as root or with sudo" >&2
  exit 1
fi
build_arch=$(dpkg --print-architecture)
for arch in "${arches[@]}"; do
  if [[ $arch == "$build_arch" ]] || ! dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE >/dev/null 2>&1; then
    echo "test-arches: '$arch' is not another architecture Debian knows (this machine is $build_arch)" >&2
    exit 2
  fi
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $release ]] || {
  echo "test-arches: /etc/os-release names no release (VERSION_CODENAME)" >&2
  exit 1
}

# The archive this machine's apt uses, and whether it checks the Release
# files' dates. Not its security archive: a foreign architecture's security
# builds can lag behind this one's, and a multiarch chroot needs the same
# version of a library (libc6 first) on both.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 !~ /-security$/ {print $1; exit}')
mirror=${mirror:-http://deb.debian.org/debian/}
aptopts=()
for option in Acquire::Check-Valid-Until Acquire::Check-Date; do
  value=$(apt-config dump "$option" | awk -v o="$option" '$1 == o {gsub(/[";]/, "", $2); print $2}')
  [[ $value != false ]] || aptopts+=(--aptopt="$option \"false\"")
done

root=
# Processes left in the chroot end with it, then what was mounted there is
# unmounted, innermost first.
leave_root() {
  [[ -n $root && -d $root ]] || return 0
  local pid mount
  for pid in /proc/[0-9]*; do
    [[ $(readlink "$pid/root" 2>/dev/null) == "$root" ]] && kill -KILL "${pid#/proc/}" 2>/dev/null
  done
  for mount in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r); do
    umount "$mount" 2>/dev/null || umount -l "$mount"
  done
  root=
}
trap leave_root EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The chroot's packages for one architecture, comma-separated.
packages_for() {
  sed -e 's/#.*//' -e "s/@ARCH@/$1/g" "$here/scripts/packages-arches-chroot.txt" | awk 'NF {print $1}' | paste -sd, -
}

chroot_tarball() {
  local arch=$1 tarball packages
  tarball=$out/$release-$arch.tar
  packages=$(packages_for "$arch")
  if [[ ! -s $tarball || $(cat "$tarball.packages" 2>/dev/null) != "$packages" ]]; then
    echo "$arch: making the chroot ($release from $mirror, with $arch)" >&2
    rm -f "$tarball" "$tarball.packages"
    mmdebstrap --variant=apt --format=tar --architectures="$build_arch,$arch" --include="$packages" "${aptopts[@]}" \
      "$release" "$tarball.part" "deb $mirror $release main" "deb $mirror $release-updates main" \
      >"$out/$release-$arch.log" 2>&1 || {
      tail -n 20 "$out/$release-$arch.log" >&2
      echo "$arch: mmdebstrap failed; its output is in $out/$release-$arch.log" >&2
      return 1
    }
    mv "$tarball.part" "$tarball"
    echo "$packages" >"$tarball.packages"
  fi
  echo "$tarball"
}

# A fresh root from the tarball with /proc, /sys and /dev/shm mounted, and the
# files git knows copied to /src/road-quizzes-<version>.
enter_root() {
  local arch=$1 tarball=$2
  root=$out/$arch/root
  if findmnt -rn -o TARGET | grep -qF "$root/"; then
    echo "$arch: something is still mounted under $root; not removing it" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
  mkdir -p "$root"
  tar -xf "$tarball" -C "$root"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  mkdir -p "$root$SRC"
  (cd "$here" && git ls-files -z | tar --null --files-from=- -cf -) | tar -xf - -C "$root$SRC"
}

# A command in the chroot as root, in the copy of the tree.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 /bin/bash -c "cd $SRC && $1"
}

version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
readonly SRC=/src/road-quizzes-${version%-*}

step_package() {
  local arch=$1
  in_root "DEB_BUILD_OPTIONS='nocheck parallel=$jobs' DH_VERBOSE=1 dpkg-buildpackage -a$arch -Pcross -us -uc -b" &&
    in_root "for deb in ../*.deb; do echo \"\$deb: \$(dpkg-deb -f \$deb Architecture)\"; done" &&
    [[ $(in_root "dpkg-deb -f ../road-quizzes_${version}_$arch.deb Architecture") == "$arch" ]]
}

# What the package installs under /usr/share/road-quizzes (the data files) and
# its icons, and the screenshots its build took, each compared with the file a
# build for this machine makes.
step_data() {
  local arch=$1 file native n=0
  in_root "mkdir -p /build && rm -rf /build/native /build/unpacked && dpkg-deb -x ../road-quizzes_${version}_$arch.deb /build/unpacked" &&
    in_root "cmake -S . -B /build/native -DBUILD_TESTING=OFF &&
      cmake --build /build/native -j $jobs --target sign_data screens screenshots icons" || return 1
  while IFS= read -r file; do
    case $file in
      */share/road-quizzes/*) native=$root/build/native/${file#*/share/road-quizzes/} ;;
      */share/icons/hicolor/*/apps/*)
        native=${file#*/share/icons/hicolor/}
        native=$root/build/native/icons/${native%%/*}/${file##*/}
        ;;
    esac
    cmp "$file" "$native" || return 1
    n=$((n + 1))
  done < <(find "$root/build/unpacked/usr/share/road-quizzes" "$root/build/unpacked/usr/share/icons" -type f | sort)
  # And the screenshots the package build took, on the architecture's programs.
  local shots
  shots=$root$SRC/obj-$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE)/screenshots
  for file in "$shots"/*.png; do
    [[ -e $file ]] || break
    cmp "$file" "$root/build/native/screenshots/${file##*/}" || return 1
    n=$((n + 1))
  done
  echo "the same: $n files"
  ((n > 0))
}

# The cross build's emulator: none where this machine runs the architecture's
# programs itself (i386 on an amd64 kernel with 32-bit support: the soak
# tests' resident memory is then the program's own, not qemu's), else qemu-user
# for its processor, and for a big-endian one the C.UTF-8 locale compiled for
# its byte order (the chroot's own is this machine's).
emulator_for() {
  local arch=$1 cpu multiarch
  multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH)
  if in_root "/lib/$multiarch/libc.so.6" >/dev/null 2>&1; then
    echo "$arch: its programs run here directly" >&2
    return 0
  fi
  cpu=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU)
  case $cpu in i?86) cpu=i386 ;; powerpc64le) cpu=ppc64le ;; esac
  # The soak tests' resident memory is then qemu's, not the program's.
  local emulator="/usr/bin/qemu-$cpu-static;-E;SOAK_RESIDENT_IS_THE_EMULATORS=1"
  if [[ $(dpkg-architecture -a"$arch" -qDEB_HOST_ARCH_ENDIAN) == big ]]; then
    in_root "mkdir -p /usr/local/lib/locale-$arch &&
      localedef --no-archive --big-endian -c -i C -f UTF-8 /usr/local/lib/locale-$arch/C.UTF-8" >&2 || true
    emulator="$emulator;-E;LOCPATH=/usr/local/lib/locale-$arch"
  fi
  echo "$arch: its programs run under ${emulator//;/ }" >&2
  echo "$emulator"
}

# What qemu-user cannot do, so the tests of it are left out under it: deliver
# the last two real-time signals, which it keeps for itself.
readonly QEMU_LEFT_OUT='EndingSignalsDeathTest\..*/(63|64)$'
readonly QEMU_LEFT_OUT_WHY="signals 63 and 64 (qemu-user keeps them for itself)"

step_tests() {
  local arch=$1 triplet cpu emulator
  triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE)
  cpu=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU)
  emulator=$(emulator_for "$arch")
  local left_out=
  if [[ -n $emulator ]]; then
    left_out="-E '$QEMU_LEFT_OUT'"
    echo "$arch: left out under qemu-user: the tests of $QEMU_LEFT_OUT_WHY"
  fi
  in_root "cmake -S . -B /build/tests -DBUILD_TESTING=ON -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=$cpu \
      -DCMAKE_C_COMPILER=$triplet-gcc -DCMAKE_CXX_COMPILER=$triplet-g++ \
      -DPKG_CONFIG_EXECUTABLE=/usr/bin/$triplet-pkg-config '-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator'" &&
    in_root "cmake --build /build/tests -j $jobs" &&
    in_root "cd /build/tests && ctest -LE e2e $left_out -j $jobs --output-on-failure"
}

results=()
failed=0
for arch in "${arches[@]}"; do
  tarball=$(chroot_tarball "$arch" | tail -n 1) || {
    results+=("$arch: no chroot")
    failed=1
    continue
  }
  enter_root "$arch" "$tarball"
  arch_failed=0
  for step in package data tests; do
    log=$out/$arch/$step.log
    echo "$arch: $step ..."
    if "step_$step" "$arch" >"$log" 2>&1; then
      summary=passed
    else
      summary="FAILED (its output: $log)"
      failed=1
      arch_failed=1
      tail -n 25 "$log" | sed "s/^/  | /"
    fi
    case $step in
      data) counts=$(grep -E '^the same: ' "$log" | tail -n 1 || true) ;;
      tests) counts=$(grep -E '^[0-9]+% tests passed|: its programs run |: left out under ' "$log" | sed "s/^$arch: //" | tac | paste -sd '|' - | sed 's/|/; /g' || true) ;;
      *) counts= ;;
    esac
    [[ -z $counts ]] || summary="$summary: $counts"
    results+=("$arch: $step: $summary")
  done
  # A root whose steps all passed goes; one that failed stays to be looked at.
  dead_root=$root
  leave_root
  ((arch_failed == 1)) || rm -rf --one-file-system "$dead_root"
done
printf '%s\n' "${results[@]}"
exit "$failed"
