#!/usr/bin/env bash
# Installs what a part of the build and tests needs on a Debian bookworm
# machine (run as root); quick when everything is present already.
#   scripts/setup.sh [PART...]     (no PART: every part, as `make setup`)
# Each make target asks for its own parts, so that `make demo` installs what
# the 64-bit Linux build needs and nothing of the other targets.
set -euo pipefail

parts_known=(host play linux32 win32 guest tests bench fuzz format)

# Every build: CMake with Ninja, the test framework (each build tree builds
# its tests), stb's image writer (vekhost's picture), and what fetches and
# unpacks the pinned source packages of libsndfile and its codecs that every
# build compiles with our patches (cmake/build-libsndfile.sh).
pkgs_common=(cmake ninja-build make g++ python3 pkg-config dpkg-dev googletest libstb-dev)
# The 64-bit Linux build: LAME, libsndfile's MP3 writer, which the engineers
# never call (the codecs that read are built from their pinned sources), and
# googletest as Debian built it, which its test programs link.
pkgs_host=(libmp3lame-dev:amd64 libgtest-dev:amd64 libgmock-dev:amd64)
# SDL2 for `vekhost play` in the 64-bit Linux build, found when the build is
# configured (without it, play says it cannot). The demo does without it:
# it is the largest of the build's packages.
pkgs_play=(libsdl2-dev:amd64)
# The 32-bit Linux build: the same for i386, and qemu's user-mode emulator
# for a kernel that runs 64-bit programs only.
pkgs_linux32=(g++-multilib libmp3lame-dev:i386 qemu-user-static)
# The Windows DLLs; the codec libraries are built from their source packages.
pkgs_win32=(g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686)
# The guest in which the win32 programs run under Wine, made from Debian's
# packages by mmdebstrap and booted with qemu-system (scripts/guest/).
pkgs_guest=(qemu-system-x86 mmdebstrap busybox-static e2fsprogs)
# What only the suites use: valgrind runs `make check-memory`; flac, oggenc,
# opusenc, lame and ffmpeg make the world-sounds test's files and their
# reference decodes (testing/world-sounds.sh).
pkgs_tests=(valgrind flac vorbis-tools opus-tools lame ffmpeg)
# The benchmarks: matplotlib draws their scale picture
# (scripts/bench-picture.py); GNU time measures the peak memory of a render;
# OpenAL Soft and SDL2_mixer are the peers the 64-bit benchmarks measure
# vekhost's mixing and loading against (bench/peers/); valgrind's callgrind
# counts the instructions of `make bench-instructions`, and the 32-bit C
# library's symbols (libc6-dbg:i386) name its memcpy there, which the 64-bit
# library names itself.
pkgs_bench=(libbenchmark-dev:amd64 libbenchmark-dev:i386 python3-matplotlib time
            libopenal-dev:amd64 libsdl2-mixer-dev:amd64 valgrind libc6-dbg:i386)
# The libFuzzer targets (`make fuzz`), and clang for the instrumented
# libsndfile and codecs they fuzz.
pkgs_fuzz=(clang libclang-rt-dev)
# clang-format lays out C++ for `make format-check`.
pkgs_format=(clang-format)

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=("${parts_known[@]}")
need_pkgs=("${pkgs_common[@]}")
need_i386=0
for part in "${parts[@]}"; do
  case " ${parts_known[*]} " in
    *" $part "*) ;;
    *) echo "setup: no part named $part (parts: ${parts_known[*]})" >&2; exit 2 ;;
  esac
  declare -n part_pkgs="pkgs_$part"
  need_pkgs+=("${part_pkgs[@]}")
  unset -n part_pkgs
  case "$part" in linux32|bench) need_i386=1 ;; esac
done

missing=()
for p in "${need_pkgs[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

enable_deb_src() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    return 0
  fi
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
    return 0
  fi
  return 1
}

# Stops with the package that could not be had and the command that installs
# it, so that nothing is built half-way without saying why.
cannot_install() {
  local log=$1 p unavailable=()
  for p in "${missing[@]}"; do
    apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [^(]' || unavailable+=("$p")
  done
  echo "setup: apt-get could not install the packages this part needs; it said:" >&2
  tail -n 15 "$log" | sed 's/^/  /' >&2
  if [ ${#unavailable[@]} -gt 0 ]; then
    echo "setup: not available from this machine's package sources: ${unavailable[*]}" >&2
  fi
  echo "setup: install them with this command (as root), then run make again:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

changed=0
if [ $need_i386 = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386; changed=1
fi
if enable_deb_src; then changed=1; fi

# apt-get source needs the source index, which a machine may not have yet.
if [ ${#missing[@]} -gt 0 ] || [ $changed = 1 ] || ! compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! apt-get update -qq >"$log" 2>&1; then
    echo "setup: apt-get update failed (is the network or the package mirror reachable?):" >&2
    tail -n 15 "$log" | sed 's/^/  /' >&2
    echo "setup: run \"apt-get update\" as root until it succeeds, then make again" >&2
    exit 1
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1 || cannot_install "$log"
  fi
fi

# Some kernels run 64-bit user code only. Then the linux32 test build
# runs through qemu's user-mode emulator, registered for i386 ELF files with
# binfmt_misc. The probe is the 32-bit dynamic loader, itself a program.
enable_i386_emulation() {
  local probe=/lib/ld-linux.so.2
  "$probe" --help >/dev/null 2>&1 && return 0
  [ $? -eq 126 ] || return 0
  local misc=/proc/sys/fs/binfmt_misc
  [ -e "$misc/register" ] || mount -t binfmt_misc binfmt_misc "$misc"
  [ -e "$misc/qemu-i386" ] && return 0
  echo "setup: registering qemu-i386 for 32-bit programs"
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' > "$misc/register"
}
[ $need_i386 = 0 ] || enable_i386_emulation
