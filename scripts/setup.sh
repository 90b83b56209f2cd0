#!/usr/bin/env bash
# Installs what the build and tests need on a Debian bookworm machine (run as root).
# Quick when everything is present already.
set -euo pipefail

# The guest in which the win32 programs run under Wine is made from Debian's
# packages by mmdebstrap and booted with qemu-system (scripts/guest/).
# matplotlib draws the benchmarks' scale picture (scripts/bench-picture.py);
# GNU time measures the peak memory of a render the benchmarks run. clang and
# its runtime libraries build the libFuzzer targets (`make fuzz`); valgrind
# runs `make check-memory`. flac, oggenc, opusenc, lame and ffmpeg make the
# world-sounds test's files and their reference decodes (testing/world-sounds.sh).
# clang-format lays out C++ for `make format-check`.
# OpenAL Soft and SDL2_mixer are the peers the 64-bit benchmarks measure
# vekhost's mixing and loading against (bench/peers/). The Linux builds build
# libsndfile from its source package with our patches, against the codec
# libraries' -dev packages of each architecture (cmake/build-libsndfile.sh).
need_pkgs=(cmake make g++ g++-multilib python3 libsndfile1-dev:amd64 libsndfile1-dev:i386
           libogg-dev:amd64 libogg-dev:i386 libvorbis-dev:amd64 libvorbis-dev:i386
           libflac-dev:amd64 libflac-dev:i386 libopus-dev:amd64 libopus-dev:i386
           libmpg123-dev:amd64 libmpg123-dev:i386 libmp3lame-dev:amd64 libmp3lame-dev:i386 pkg-config
           libbenchmark-dev:amd64 libbenchmark-dev:i386 python3-matplotlib time
           g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
           googletest libstb-dev dpkg-dev qemu-user-static libsdl2-dev:amd64
           qemu-system-x86 mmdebstrap busybox-static e2fsprogs
           clang libclang-rt-dev clang-format valgrind flac vorbis-tools opus-tools lame ffmpeg
           libopenal-dev:amd64 libsdl2-mixer-dev:amd64)

missing=()
for p in "${need_pkgs[@]}"; do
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

changed=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386; changed=1
fi
if enable_deb_src; then changed=1; fi

if [ ${#missing[@]} -gt 0 ] || [ $changed = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
enable_i386_emulation
