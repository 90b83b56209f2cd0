#!/usr/bin/env bash
# Builds libsndfile and the codec libraries it reads through (libogg,
# libvorbis, FLAC, Opus, mpg123 and, for the DLL, LAME) from the Debian
# source packages pinned in pinned-sources.txt beside this script, each with
# our patches from patches/PACKAGE/ beside it applied after Debian's own,
# hardened as a
# distribution builds them (-fstack-protector-strong, _FORTIFY_SOURCE=2).
# The codecs are static libraries linked into the one libsndfile, so every
# target decodes with the same code.
#
#   build-libsndfile.sh [--sources DIR] OUTDIR      32-bit Windows DLL
#   build-libsndfile.sh --linux FLAVOUR OUTDIR      Linux shared library
#   build-libsndfile.sh --pin PACKAGE               move a pin
#
# The Windows build uses the mingw-w64 i686 toolchain. The source packages
# are fetched with apt-get source at their pinned versions, or with --sources
# taken from DIR (the .dsc files and what they list, as the release's SOURCES
# folder holds them), with no network: the one recipe either way. Every file
# is checked against its pinned SHA-256; a package that cannot be had at its
# pin stops the build with the command that moves the pin.
#
# Linux flavours: amd64 and i386 (gcc, for the host, linux32, memcheck, tsan
# and bench trees), amd64-fuzz (clang, with libFuzzer's coverage and the
# address and undefined-behaviour sanitizers, for the fuzz tree, so that the
# fuzzer is guided inside the decoder). LAME, which libsndfile only writes
# MP3 with, is Debian's library there: the engineers never write.
#
# Result: OUTDIR/bin/libsndfile-1.dll and OUTDIR/lib/libsndfile.dll.a, or
# OUTDIR/lib/libsndfile.so.1; OUTDIR/include/sndfile.h; the recipe of the
# library for building libsndfile's own tests against it (OUTDIR/source, the
# patched tree; OUTDIR/codecs, the codecs' prefix; OUTDIR/toolchain.cmake and
# OUTDIR/libsndfile-options.cmake); for the DLL, OUTDIR/packages/PKG/ with
# each source package's files as Debian ships them and its licence texts
# (licenses/: Debian's copyright file and the upstream COPYING and LICENSE
# files), for the release's SOURCES. Returns at once when
# these were built by this version of the script, its pins and its patches;
# each codec library is kept in OUTDIR/codecs/ once built, so an interrupted
# build goes on where it stopped. The DLL links libgcc and libssp
# statically, so it imports only Windows' own DLLs (checked before
# installing); the Linux library must not need any codec's shared library
# (checked too). Build output goes to OUTDIR/build-libsndfile.log.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pins=$here/pinned-sources.txt
patches=$here/patches
sources=""
linux=""
pin_package=""
# Where it runs: in the project's tree, beside its set-up script, or in a
# release's SOURCES folder, whose README.txt lists what to install. Its
# messages name the files of the one it runs in.
if [ -f "$here/../scripts/setup.sh" ]; then
  recipe=cmake/build-libsndfile.sh pins_name=cmake/pinned-sources.txt patches_name=cmake/patches
  set_up="run scripts/setup.sh" archive_entries="deb-src entries: scripts/setup.sh"
else
  recipe=build-libsndfile.sh pins_name=pinned-sources.txt patches_name=patches
  set_up="install the packages README.txt lists" archive_entries="deb-src entries for Debian's archive"
fi
if [ $# -eq 3 ] && [ "$1" = --sources ]; then
  sources=$(cd "$2" && pwd) || exit 2
  shift 2
elif [ $# -eq 3 ] && [ "$1" = --linux ]; then
  case "$2" in amd64|i386|amd64-fuzz) linux=$2 ;; *) set -- ;; esac
  shift 2 || true
elif [ $# -eq 2 ] && [ "$1" = --pin ]; then
  pin_package=$2
  shift 1
fi
if [ $# -ne 1 ]; then
  echo "usage: $recipe [--sources DIR] OUTDIR | $recipe --linux amd64|i386|amd64-fuzz OUTDIR | $recipe --pin PACKAGE" >&2
  exit 2
fi
[ -f "$pins" ] || { echo "build-libsndfile: $pins_name is missing" >&2; exit 1; }

# The pinned list: "package version sha256 file" rows.
pinned_rows() {
  awk -v pkg="$1" '!/^#/ && NF == 4 && $1 == pkg' "$pins"
}

pinned_version() {
  pinned_rows "$1" | awk 'NR == 1 { print $2 }'
}

# Every pinned package, in build order.
pinned_packages() {
  awk '!/^#/ && NF == 4 && !seen[$1]++ { print $1 }' "$pins"
}

# The files a .dsc names, with their SHA-256 sums: "SUM NAME" lines.
dsc_checksums() {
  sed -n '/^Checksums-Sha256:/,/^[^ ]/{s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)$/\1  \2/p}' "$1"
}

# --pin PACKAGE: the package's rows become what the archive serves now (its
# candidate source version), for a commit of their own.
if [ -n "$pin_package" ]; then
  [ -n "$(pinned_version "$pin_package")" ] ||
    { echo "build-libsndfile: $pin_package is not in $pins_name" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "${work:?}"' EXIT
  (cd "$work" && apt-get source --download-only "$pin_package" >/dev/null 2>&1) || true
  dsc=$(grep -lx "Source: $pin_package" "$work"/*.dsc 2>/dev/null | head -n 1) ||
    { echo "build-libsndfile: apt-get source $pin_package fetched no .dsc ($archive_entries)" >&2; exit 1; }
  version=$(sed -n 's/^Version: //p' "$dsc")
  {
    printf '%-12s %-18s %s  %s\n' "$pin_package" "$version" "$(sha256sum "$dsc" | cut -c1-64)" "$(basename "$dsc")"
    dsc_checksums "$dsc" | while read -r sum name; do
      printf '%-12s %-18s %s  %s\n' "$pin_package" "$version" "$sum" "$name"
    done
  } >"$work/rows"
  awk -v pkg="$pin_package" -v rows="$work/rows" '
    !/^#/ && NF == 4 && $1 == pkg { if (!done++) while ((getline line < rows) > 0) print line; next }
    { print }' "$pins" >"$work/pins"
  cp "$work/pins" "$pins"
  echo "build-libsndfile: $pin_package pinned at $version; its patches must still apply (build, then commit the pin)"
  exit 0
fi

out=$1
# Build trees that share OUTDIR (the Linux trees of one architecture) may
# configure at once: one builds, the others wait and find its result.
mkdir -p "$out"
exec 9>"$out.lock"
flock 9
dll_name=libsndfile-1.dll
[ -z "$linux" ] || dll_name=libsndfile.so.1
# A change to this script, to a pin or to a patch builds anew.
recipe_key=$( (cat "${BASH_SOURCE[0]}" "$pins"; find "$patches" -name '*.patch' | LC_ALL=C sort | xargs -r cat; echo "$linux") |
              sha256sum | cut -c1-16)
ready=built-$recipe_key
built_files=("$out/include/sndfile.h" "$out/source/CMakeLists.txt")
if [ -z "$linux" ]; then
  built_files+=("$out/bin/$dll_name" "$out/lib/libsndfile.dll.a")
else
  built_files+=("$out/lib/$dll_name")
fi
if [ -f "$out/$ready" ]; then
  all_there=1
  for f in "${built_files[@]}"; do [ -f "$f" ] || all_there=0; done
  [ $all_there = 0 ] || exit 0
fi

triplet=i686-w64-mingw32
case "$linux" in
  "") tools=("$triplet-gcc-posix" "$triplet-g++-posix" "$triplet-windres" "$triplet-objdump"
             "$triplet-dlltool" dpkg-parsechangelog) ;;
  amd64-fuzz) tools=(clang readelf) ;;
  *) tools=(gcc readelf) ;;
esac
for tool in "${tools[@]}" cmake make patch dpkg-source pkg-config; do
  command -v "$tool" >/dev/null || { echo "build-libsndfile: $tool not found ($set_up)" >&2; exit 1; }
done

out=$(cd "$out" && pwd)
log=$out/build-libsndfile.log
codecs=$out/codecs
work=$(mktemp -d "$out/tmp.XXXXXX")
trap 'rm -rf "${work:?}"' EXIT
: >"$log"
# What an earlier version of the script built is not reused.
rm -f "$out"/built-*
packages=$out/packages
if [ ! -f "$codecs/recipe-$recipe_key" ]; then
  rm -rf "${codecs:?}" "${packages:?}"
  mkdir -p "$codecs"
  touch "$codecs/recipe-$recipe_key"
fi

# Progress goes to the error stream: the configure step that runs this script
# keeps its standard output quiet.
say() {
  echo "build-libsndfile: $*" | tee -a "$log" >&2
}

fail() {
  echo "build-libsndfile: $1 failed; end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
}

# Runs a build step with its chatter going to the log.
step() {
  local what=$1
  shift
  echo "### $what: $*" >>"$log"
  "$@" >>"$log" 2>&1 || fail "$what"
}

# Stops the build when a pinned source package cannot be had as pinned.
cannot_have_pin() {
  local pkg=$1 why=$2 offered
  offered=$(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ')
  {
    echo "build-libsndfile: the source package $pkg $(pinned_version "$pkg") pinned in $pins_name cannot be had: $why"
    [ -n "$sources" ] || echo "build-libsndfile: the archive offers $pkg ${offered:-in no version ($archive_entries)}"
    echo "build-libsndfile: to build what the archive serves now, move the pin and commit it:"
    echo "  $recipe --pin $pkg"
  } | tee -a "$log" >&2
  exit 1
}

# Checks the files of PKG in DIR against their pins: each must be there with
# its pinned sum, but for an upstream signature (.asc), which Debian's
# archive does not always serve: the .dsc's own pin stands for it.
check_pinned() {
  local pkg=$1 dir=$2 said=$3 sum name
  while read -r _ _ sum name; do
    if [ ! -f "$dir/$name" ]; then
      case "$name" in *.asc) continue ;; esac
      cannot_have_pin "$pkg" "$name was not fetched${said:+ ($said)}"
    fi
    [ "$(sha256sum "$dir/$name" | cut -c1-64)" = "$sum" ] ||
      cannot_have_pin "$pkg" "$name is not the pinned file (its SHA-256 differs)"
  done < <(pinned_rows "$pkg")
}

# Unpacks a source package without the upstream signature file (.asc) that
# its .dsc lists and Debian's archive no longer serves: the .dsc is pinned,
# the other files are checked against its sums, and the package is laid out
# as dpkg-source does for the "3.0 (quilt)" format.
unpack_without_signature() {
  local dir=$1 dsc orig debian
  dsc=$(find "$dir" -maxdepth 1 -name '*.dsc' | head -n 1)
  [ -n "$dsc" ] || return 1
  grep -qx 'Format: 3.0 (quilt)' "$dsc" || return 1
  (cd "$dir" && dsc_checksums "$dsc" | grep -v '\.asc$' | sha256sum --check --strict) || return 1
  orig=$(dsc_checksums "$dsc" | awk '{print $2}' | grep '\.orig\.tar\.[a-z0-9]*$')
  debian=$(dsc_checksums "$dsc" | awk '{print $2}' | grep '\.debian\.tar\.[a-z0-9]*$')
  [ -n "$orig" ] && [ -n "$debian" ] || return 1
  mkdir "$dir/unpacked"
  tar -xf "$dir/$orig" -C "$dir/unpacked"
  local tree
  tree=$(find "$dir/unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$tree" ] || return 1
  tar -xf "$dir/$debian" -C "$tree"
  if [ -f "$tree/debian/patches/series" ]; then
    local p
    while read -r p _; do
      case "$p" in ''|'#'*) continue ;; esac
      patch -d "$tree" -p1 --batch --quiet <"$tree/debian/patches/$p" || return 1
    done <"$tree/debian/patches/series"
  fi
  mv "$tree" "$dir/"
}

# Puts the pinned files of source package PKG into DIR: from --sources'
# folder, or fetched by apt-get at the pinned version (it gives up when one
# file is not served, the .asc above, after fetching the rest).
fetch_source() {
  local pkg=$1 dir=$2 version name said=""
  version=$(pinned_version "$pkg")
  [ -n "$version" ] || fail "finding $pkg in $pins_name"
  if [ -n "$sources" ]; then
    for name in $(pinned_rows "$pkg" | awk '{print $4}'); do
      [ -f "$sources/$name" ] && cp "$sources/$name" "$dir/"
    done
  else
    echo "### apt-get source --download-only $pkg=$version" >>"$log"
    if ! (cd "$dir" && apt-get source --download-only "$pkg=$version") >"$dir/apt.log" 2>&1; then
      said="apt-get source $pkg=$version: $(grep '^E: ' "$dir/apt.log" | head -n 1 | cut -c4-)"
      echo "### apt-get source $pkg=$version failed; what it fetched is checked against the pins" >>"$dir/apt.log"
    fi
    cat "$dir/apt.log" >>"$log"
  fi
  check_pinned "$pkg" "$dir" "$said"
}

# Applies our patches for PKG (patches/PKG/, in name order) to its
# unpacked tree, each exactly: a patch that no longer fits its source stops
# the build rather than landing elsewhere.
apply_patches() {
  local pkg=$1 tree=$2 fix
  [ -d "$patches/$pkg" ] || return 0
  while read -r fix; do
    step "$pkg: applying $patches_name/$pkg/$(basename "$fix")" patch -d "$tree" -p1 --batch --forward --fuzz=0 -i "$fix"
  done < <(find "$patches/$pkg" -maxdepth 1 -name '*.patch' | LC_ALL=C sort)
}

# Fetches, unpacks and patches the pinned source package PKG; prints the tree.
debian_source() {
  local pkg=$1 dir=$work/src-$1 dsc
  mkdir -p "$dir"
  fetch_source "$pkg" "$dir"
  dsc=$dir/$(pinned_rows "$pkg" | awk '$4 ~ /\.dsc$/ { print $4; exit }')
  echo "### dpkg-source -x $(basename "$dsc")" >>"$log"
  if ! (cd "$dir" && dpkg-source -x "$(basename "$dsc")") >>"$log" 2>&1; then
    echo "### unpacking $pkg against the .dsc's sums, without the files it lacks" >>"$log"
    unpack_without_signature "$dir" >>"$log" 2>&1 || fail "unpacking the source package $pkg"
  fi
  local tree
  tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d ! -name unpacked | head -n 1)
  [ -n "$tree" ] || fail "locating the unpacked $pkg sources"
  [ -n "$linux" ] || keep_package "$pkg" "$dir" "$dsc" "$tree"
  apply_patches "$pkg" "$tree"
  echo "$tree"
}

# Keeps what the release ships of a source package: its files as fetched,
# the names of those its .dsc lists that could not be had (missing), and
# its licence texts.
keep_package() {
  local pkg=$1 dir=$2 dsc=$3 tree=$4 kept=$packages/$1 name
  rm -rf "$kept"
  mkdir -p "$kept/licenses"
  cp "$dsc" "$kept/"
  : >"$kept/missing"
  for name in $(dsc_checksums "$dsc" | awk '{print $2}'); do
    if [ -f "$dir/$name" ]; then cp "$dir/$name" "$kept/"; else echo "$name" >>"$kept/missing"; fi
  done
  [ -f "$tree/debian/copyright" ] || fail "finding debian/copyright of $pkg"
  cp "$tree/debian/copyright" "$kept/licenses/debian-copyright"
  find "$tree" -maxdepth 1 -type f \( -iname 'COPYING*' -o -iname 'LICENSE*' \) -exec cp {} "$kept/licenses/" \;
}

# The target's compilers and flags. Hardening is the distribution's: stack
# protection of functions with arrays or address-taken locals, and the
# fortified string and memory functions; each library keeps its own
# optimisation level. On Windows both come from libssp, linked statically
# (its one new import is ADVAPI32's random source for the canary). The
# fuzz flavour has the sanitizers in their place, which check every access.
harden="-fstack-protector-strong -D_FORTIFY_SOURCE=2"
case "$linux" in
  "")
    cc="$triplet-gcc-posix"; host=(--host="$triplet"); cflags="$harden"
    cpu=x86 ;;
  amd64)
    cc=gcc; host=(); cflags="$harden -fPIC"; cpu=x86-64 ;;
  i386)
    cc="gcc -m32"; host=(--host=i686-linux-gnu --build=x86_64-linux-gnu); cflags="-m32 $harden -fPIC"; cpu=x86 ;;
  amd64-fuzz)
    cc=clang; host=(); cpu=x86-64
    cflags="-fPIC -g -fno-omit-frame-pointer -fsanitize=address,undefined -fsanitize=fuzzer-no-link" ;;
esac

# The toolchain for the CMake builds; only the codecs' prefix is searched
# for libraries (with the system's for what the target has of its own), and
# only our own pkg-config files are seen.
toolchain=$out/toolchain.cmake
{
  case "$linux" in
    "")
      echo "set(CMAKE_SYSTEM_NAME Windows)"
      echo "set(CMAKE_SYSTEM_PROCESSOR x86)"
      echo "set(CMAKE_C_COMPILER $triplet-gcc-posix)"
      echo "set(CMAKE_CXX_COMPILER $triplet-g++-posix)"
      echo "set(CMAKE_RC_COMPILER $triplet-windres)"
      echo "set(CMAKE_AR $triplet-ar CACHE FILEPATH \"\")"
      echo "set(CMAKE_RANLIB $triplet-ranlib CACHE FILEPATH \"\")"
      echo "set(CMAKE_FIND_ROOT_PATH $codecs /usr/$triplet)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)" ;;
    i386)
      echo "set(CMAKE_SYSTEM_NAME Linux)"
      echo "set(CMAKE_SYSTEM_PROCESSOR i686)"
      echo "set(CMAKE_C_COMPILER gcc)"
      echo "set(CMAKE_CXX_COMPILER g++)"
      for kind in C CXX; do echo "set(CMAKE_${kind}_FLAGS_INIT -m32)"; done
      for kind in EXE SHARED MODULE; do echo "set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)"; done
      echo "set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)"
      echo "set(CMAKE_PREFIX_PATH $codecs)" ;;
    amd64)
      echo "set(CMAKE_C_COMPILER gcc)"
      echo "set(CMAKE_CXX_COMPILER g++)"
      echo "set(CMAKE_PREFIX_PATH $codecs)" ;;
    amd64-fuzz)
      echo "set(CMAKE_C_COMPILER clang)"
      echo "set(CMAKE_CXX_COMPILER clang++)"
      echo "set(CMAKE_PREFIX_PATH $codecs)" ;;
  esac
} >"$toolchain"
export PKG_CONFIG_LIBDIR=$codecs/lib/pkgconfig PKG_CONFIG_PATH=""

# A static codec library built with its CMake build into the codecs' prefix.
cmake_library() {
  local src=$1 name=$2
  shift 2
  step "$name: cmake configure" cmake -S "$src" -B "$work/build-$name" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$codecs" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_C_FLAGS="$cflags" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  step "$name: build" cmake --build "$work/build-$name" --parallel 2
  step "$name: install" cmake --install "$work/build-$name"
}

# A static codec library built with its configure script; the caller installs
# what it needs from the tree. The configure scripts pick bash when they are
# left to choose; under dash, which starts its many small processes faster,
# LAME's configure took a third less processor time with the same config.h.
# The shell chosen here is also the one its libtool and makefiles run.
configure_library() {
  local src=$1 name=$2 shell=()
  shift 2
  [ ! -x /bin/dash ] || shell=(CONFIG_SHELL=/bin/dash)
  (cd "$src" && step "$name: configure" env "${shell[@]}" ./configure "${host[@]}" --prefix="$codecs" \
     --libdir="$codecs/lib" --enable-static --disable-shared --with-pic CC="$cc" CFLAGS="-O2 $cflags" \
     "${shell[@]}" "$@")
}

build_ogg() {
  local src
  src=$(debian_source libogg)
  cmake_library "$src" ogg -DINSTALL_DOCS=OFF
}

build_vorbis() {
  local src
  src=$(debian_source libvorbis)
  cmake_library "$src" vorbis
}

# Native FLAC only (libsndfile does not read Ogg FLAC). Its own hardening
# switches are off: the flags above harden every library alike.
build_flac() {
  local src
  src=$(debian_source flac)
  cmake_library "$src" flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
}

# Opus 1.3.1's CMake build lacks a file in the release; its configure script
# is complete. Its processor dispatch (SSE and later, chosen at run time) is
# kept; its own stack protector switch is off for the flags above.
build_opus() {
  local src
  src=$(debian_source opus)
  configure_library "$src" opus --disable-maintainer-mode --disable-doc --disable-extra-programs \
    --disable-stack-protector
  step "opus: build" make -C "$src" -j2
  step "opus: install" make -C "$src" install
}

# Only the decoding library, without network code or output modules, and
# without messages on the standard error stream: inside a game that stream
# is the host's, and libsndfile reports damaged files itself. Its
# processor dispatch for the target is kept.
build_mpg123() {
  local src
  src=$(debian_source mpg123)
  configure_library "$src" mpg123 --with-cpu="$cpu" --enable-network=no --enable-modules=no --disable-messages
  step "mpg123: build" make -C "$src" -j2 src/libmpg123/libmpg123.la
  mkdir -p "$codecs/include" "$codecs/lib"
  cp "$src/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$codecs/include/"
  cp "$src/src/libmpg123/.libs/libmpg123.a" "$codecs/lib/"
}

# libsndfile's MPEG support comes only with both mpg123 and LAME; LAME is its
# MP3 writer.
build_lame() {
  local src
  src=$(debian_source lame)
  configure_library "$src" lame --disable-frontend --disable-decoder --disable-gtktest
  step "lame: build" make -C "$src/libmp3lame" -j2
  mkdir -p "$codecs/include/lame" "$codecs/lib"
  cp "$src/include/lame.h" "$codecs/include/lame/"
  cp "$src/libmp3lame/.libs/libmp3lame.a" "$codecs/lib/"
}

# Builds each codec library once; the order follows their dependencies.
codec_list=(ogg vorbis flac opus mpg123)
[ -n "$linux" ] || codec_list+=(lame)
for codec in "${codec_list[@]}"; do
  [ -f "$codecs/built-$codec" ] && continue
  started=$SECONDS
  say "building $codec for ${linux:-win32} (log: $log)"
  "build_$codec"
  touch "$codecs/built-$codec"
  say "$codec built in $((SECONDS - started)) s"
done

say "building $dll_name for ${linux:-win32} (log: $log)"
started=$SECONDS
src=$(debian_source libsndfile)
[ -f "$src/CMakeLists.txt" ] || fail "locating the unpacked libsndfile sources"

# FLAC's headers declare its functions as DLL imports unless told the library
# is static. mpg123 resolves file names with the shell's path functions
# (SHLWAPI.dll, a system DLL). The DLL exports only what its symbol file
# names, none of the codecs' own functions, and carries no symbol table. The
# symbol file is generated by a Python script: the system interpreter, not
# whatever shim comes first on PATH.
stage=$work/stage
# Windows 7 is the oldest Windows that has every function the deliverables
# import (the project's list of them); the PE headers say so.
windows7="-Wl,--major-os-version,6,--minor-os-version,1,--major-subsystem-version,6,--minor-subsystem-version,1"
options=$out/libsndfile-options.cmake
{
  echo "# libsndfile's configure options for $dll_name, written by build-libsndfile.sh."
  cache() { echo "set($1 \"$2\" CACHE $3 \"\")"; }
  cache CMAKE_BUILD_TYPE Release STRING
  if [ -z "$linux" ]; then
    cache CMAKE_C_FLAGS "-DFLAC__NO_DLL $cflags" STRING
    cache CMAKE_SHARED_LINKER_FLAGS "-static-libgcc -s $windows7" STRING
    # libssp's archive before the driver's own -lssp, which would take its DLL.
    cache CMAKE_C_STANDARD_LIBRARIES "-lshlwapi -l:libssp.a" STRING
    cache ENABLE_COMPATIBLE_LIBSNDFILE_NAME ON BOOL
  else
    cache CMAKE_C_FLAGS "$cflags" STRING
    cache CMAKE_INSTALL_LIBDIR lib STRING
  fi
  for on in BUILD_SHARED_LIBS ENABLE_EXTERNAL_LIBS ENABLE_MPEG; do
    cache "$on" ON BOOL
  done
  for off in BUILD_PROGRAMS BUILD_EXAMPLES BUILD_TESTING BUILD_REGTEST ENABLE_CPACK ENABLE_PACKAGE_CONFIG \
             INSTALL_PKGCONFIG_MODULE; do
    cache "$off" OFF BOOL
  done
  if [ -x /usr/bin/python3 ]; then
    cache PYTHON_EXECUTABLE /usr/bin/python3 FILEPATH
  fi
} >"$options"
step "cmake configure" cmake -S "$src" -B "$work/build" -C "$options" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$stage"
# libsndfile quietly switches a feature off when it does not find its
# libraries, with a variable that hides its cached option: every codec must
# be in the configuration it compiles with.
for feature in HAVE_EXTERNAL_XIPH_LIBS HAVE_MPEG; do
  grep -qx "#define $feature 1" "$work/build/src/config.h" || fail "finding the codecs ($feature is not 1)"
done
# The library's time stamp is the libsndfile release's date, so that every
# build of these sources gives the same bytes.
if [ -z "$linux" ]; then
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp) ||
    fail "reading the libsndfile package's date"
  export SOURCE_DATE_EPOCH
fi
step "build" cmake --build "$work/build" --parallel 2
step "install" cmake --install "$work/build"

if [ -n "$linux" ]; then
  [ -f "$stage/lib/$dll_name" ] || fail "finding $dll_name in the install tree"
  # Every codec is inside: the library needs none of the system's.
  needed=$(readelf -d "$stage/lib/$dll_name" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  echo "### needs: $(echo $needed)" >>"$log"
  if echo "$needed" | grep -Eq '^lib(ogg|vorbis|vorbisenc|FLAC|opus|mpg123)\.'; then
    fail "checking that the codecs are linked in (it needs $(echo $needed))"
  fi
else
  # Older libsndfile versions ignore ENABLE_COMPATIBLE_LIBSNDFILE_NAME and
  # emit libsndfile.dll; the import library must then be made for the new name.
  if [ ! -f "$stage/bin/$dll_name" ] && [ -f "$stage/bin/libsndfile.dll" ]; then
    command -v gendef >/dev/null || fail "renaming libsndfile.dll (gendef missing)"
    mv "$stage/bin/libsndfile.dll" "$stage/bin/$dll_name"
    step "gendef" gendef "$stage/bin/$dll_name"  # writes libsndfile-1.def here
    step "dlltool" "$triplet-dlltool" -D "$dll_name" -d "$work/libsndfile-1.def" \
      -l "$stage/lib/libsndfile.dll.a"
  fi
  [ -f "$stage/bin/$dll_name" ] || fail "finding $dll_name in the install tree"
  [ -f "$stage/lib/libsndfile.dll.a" ] || fail "finding libsndfile.dll.a in the install tree"
  # The DLL must run on a bare Windows: no mingw runtime DLL among its imports.
  imports=$("$triplet-objdump" -p "$stage/bin/$dll_name" | sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "### imports: $(echo $imports)" >>"$log"
  if echo "$imports" | grep -Eiq '^(libwinpthread|libgcc|libstdc\+\+|libssp)'; then
    fail "checking imports ($(echo $imports))"
  fi
  implib_dll=$("$triplet-dlltool" -I "$stage/lib/libsndfile.dll.a" 2>>"$log") || fail "reading the import library"
  [ "$implib_dll" = "$dll_name" ] || fail "checking the import library (it names $implib_dll)"
fi
[ -f "$stage/include/sndfile.h" ] || fail "finding sndfile.h in the install tree"

# Copy the library last, and mark the result as this script's only then, so
# that an interrupted copy never looks like a cached result.
rm -rf "$out/source" "$out/lib" "$out/include" "$out/bin"
mkdir -p "$out/lib" "$out/include"
cp -a "$src" "$out/source"
cp -a "$stage/include/." "$out/include/"
cp -a "$stage/lib/." "$out/lib/"
[ -n "$linux" ] || { mkdir -p "$out/bin"; cp -a "$stage/bin/." "$out/bin/"; }
touch "$out/$ready"
if [ -n "$linux" ]; then
  say "$dll_name for $linux built in $((SECONDS - started)) s, $(stat -L -c %s "$out/lib/$dll_name") bytes"
else
  say "$dll_name built in $((SECONDS - started)) s ($(echo $imports)), $(stat -c %s "$out/bin/$dll_name") bytes"
fi
