#!/usr/bin/env bash
# Builds a 32-bit Windows libsndfile-1.dll and its import library from
# Debian's source packages with the mingw-w64 i686 toolchain: first the codec
# libraries libsndfile reads through (libogg, libvorbis, FLAC, Opus, mpg123
# and LAME) as static libraries, then libsndfile itself, with our fixes from
# cmake/patches/, and all of them linked into the one DLL.
#
#   cmake/build-libsndfile.sh [--sources DIR] OUTDIR
#   cmake/build-libsndfile.sh --linux amd64|i386 OUTDIR
#
# The source packages are fetched with apt-get source, or with --sources taken
# from DIR (the .dsc files and what they list, as the release's SOURCES folder
# holds them), with no network: the one recipe either way.
#
# Result: OUTDIR/bin/libsndfile-1.dll, OUTDIR/lib/libsndfile.dll.a,
# OUTDIR/include/sndfile.h, and for each source package built into the DLL
# OUTDIR/packages/PKG/ with the package's files as Debian ships them (.dsc,
# upstream and Debian tarballs) and its licence texts (licenses/: Debian's
# copyright file and the upstream COPYING and LICENSE files), for the
# release (scripts/make-release.sh). Returns at once when these were built by this
# version of the script; each codec library is kept in OUTDIR/codecs/ once
# built, so an interrupted build goes on where it stopped. libgcc is linked in
# statically, so the DLL imports only Windows' own DLLs (checked before
# installing). Build output goes to OUTDIR/build-libsndfile.log. Fetching
# needs deb-src entries (scripts/setup.sh adds them); --sources needs nothing
# from the network.
#
# With --linux, the same patched libsndfile source is built for the Linux
# builds, natively for amd64 or i386, as a shared library against Debian's
# codec libraries of that architecture (their -dev packages, as
# scripts/setup.sh installs them), so that every build decodes with the same
# reader: OUTDIR/lib/libsndfile.so.1 and OUTDIR/include/sndfile.h (about two
# minutes once per build tree).
set -euo pipefail

sources=""
linux=""
if [ $# -eq 3 ] && [ "$1" = --sources ]; then
  sources=$(cd "$2" && pwd) || exit 2
  shift 2
elif [ $# -eq 3 ] && [ "$1" = --linux ] && { [ "$2" = amd64 ] || [ "$2" = i386 ]; }; then
  linux=$2
  shift 2
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--sources DIR] OUTDIR | $0 --linux amd64|i386 OUTDIR" >&2
  exit 2
fi

out=$1
# Build trees that share OUTDIR (the Linux trees of one architecture) may
# configure at once: one builds, the others wait and find its result.
mkdir -p "$out"
exec 9>"$out.lock"
flock 9
dll_name=libsndfile-1.dll
[ -z "$linux" ] || dll_name=libsndfile.so.1
# Our fixes to libsndfile's sources, applied after Debian's own patches.
patches=$(cd "$(dirname "${BASH_SOURCE[0]}")/patches" && pwd)
# A change to this script or to a patch (a codec added, an option changed)
# builds anew.
recipe_key=$( (cat "${BASH_SOURCE[0]}" "$patches"/libsndfile-*.patch; echo "$linux") | sha256sum | cut -c1-16)
ready=built-$recipe_key
if [ -z "$linux" ] && [ -f "$out/$ready" ] && [ -f "$out/bin/$dll_name" ] && [ -f "$out/lib/libsndfile.dll.a" ] &&
   [ -f "$out/include/sndfile.h" ]; then
  exit 0
fi
if [ -n "$linux" ] && [ -f "$out/$ready" ] && [ -f "$out/lib/$dll_name" ] && [ -f "$out/include/sndfile.h" ]; then
  exit 0
fi

triplet=i686-w64-mingw32
if [ -n "$linux" ]; then
  tools=(gcc cmake make patch dpkg-source pkg-config)
else
  tools=("$triplet-gcc-posix" "$triplet-g++-posix" "$triplet-windres" "$triplet-objdump"
         "$triplet-dlltool" cmake make patch dpkg-source dpkg-parsechangelog)
fi
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "build-libsndfile: $tool not found (run scripts/setup.sh)" >&2; exit 1; }
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
log=$out/build-libsndfile.log
codecs=$out/codecs
work=$(mktemp -d "$out/tmp.XXXXXX")
trap 'rm -rf "${work:?}"' EXIT
: >"$log"
# What an earlier version of the script built is not reused.
rm -f "$out"/built-*
packages=$out/packages
if [ -z "$linux" ] && [ ! -f "$codecs/recipe-$recipe_key" ]; then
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

# The files a .dsc names, with their SHA-256 sums: "SUM NAME" lines.
dsc_checksums() {
  sed -n '/^Checksums-Sha256:/,/^[^ ]/{s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)$/\1  \2/p}' "$1"
}

# Unpacks a source package without the upstream signature file (.asc) that
# its .dsc lists and Debian's archive no longer serves: the .dsc came from
# the signed index, the other files are checked against its sums, and the
# package is laid out as dpkg-source does for the "3.0 (quilt)" format.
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

# The .dsc of source package PKG in folder DIR (its Source: field names it).
dsc_of() {
  local dir=$1 pkg=$2 dsc
  for dsc in "$dir"/*.dsc; do
    [ -f "$dsc" ] && grep -qx "Source: $pkg" "$dsc" && { echo "$dsc"; return 0; }
  done
  return 1
}

# Puts the files of Debian's source package PKG into DIR: from --sources'
# folder (whatever of the .dsc's list it holds), or fetched by apt-get, which
# gives up when one file is not served (the .asc above) after fetching the rest.
fetch_source() {
  local pkg=$1 dir=$2 dsc name
  if [ -n "$sources" ]; then
    dsc=$(dsc_of "$sources" "$pkg") || fail "finding the source package $pkg in $sources"
    cp "$dsc" "$dir/"
    for name in $(dsc_checksums "$dsc" | awk '{print $2}'); do
      [ -f "$sources/$name" ] && cp "$sources/$name" "$dir/"
    done
    return 0
  fi
  echo "### apt-get source --download-only $pkg" >>"$log"
  (cd "$dir" && apt-get source --download-only "$pkg") >>"$log" 2>&1 ||
    echo "### apt-get source $pkg failed; what it fetched is checked against the .dsc's sums" >>"$log"
}

# Fetches and unpacks Debian's source package PKG; prints the unpacked tree.
debian_source() {
  local pkg=$1 dir=$work/src-$1 dsc
  mkdir -p "$dir"
  fetch_source "$pkg" "$dir"
  dsc=$(dsc_of "$dir" "$pkg") || fail "fetching the source package $pkg"
  echo "### dpkg-source -x $(basename "$dsc")" >>"$log"
  if ! (cd "$dir" && dpkg-source -x "$(basename "$dsc")") >>"$log" 2>&1; then
    echo "### unpacking $pkg against the .dsc's sums, without the files it lacks" >>"$log"
    unpack_without_signature "$dir" >>"$log" 2>&1 || fail "unpacking the source package $pkg"
  fi
  local tree
  tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d ! -name unpacked | head -n 1)
  [ -n "$tree" ] || fail "locating the unpacked $pkg sources"
  keep_package "$pkg" "$dir" "$tree"
  echo "$tree"
}

# Keeps what the release ships of a source package: its files as fetched,
# the names of those its .dsc lists that could not be had (missing), and
# its licence texts.
keep_package() {
  local pkg=$1 dir=$2 tree=$3 kept=$packages/$1 dsc name
  rm -rf "$kept"
  mkdir -p "$kept/licenses"
  dsc=$(dsc_of "$dir" "$pkg")
  cp "$dsc" "$kept/"
  : >"$kept/missing"
  for name in $(dsc_checksums "$dsc" | awk '{print $2}'); do
    if [ -f "$dir/$name" ]; then cp "$dir/$name" "$kept/"; else echo "$name" >>"$kept/missing"; fi
  done
  [ -f "$tree/debian/copyright" ] || fail "finding debian/copyright of $pkg"
  cp "$tree/debian/copyright" "$kept/licenses/debian-copyright"
  find "$tree" -maxdepth 1 -type f \( -iname 'COPYING*' -o -iname 'LICENSE*' \) -exec cp {} "$kept/licenses/" \;
}

# The Linux library: the patched source against the system's codec libraries
# of the architecture. Only the library; its programs and tests are
# libsndfile's own (make check-libsndfile runs them on the DLL).
build_linux() {
  local src stage=$work/stage arch_options=()
  say "building $dll_name for $linux (log: $log)"
  local started=$SECONDS
  src=$(debian_source libsndfile)
  [ -f "$src/CMakeLists.txt" ] || fail "locating the unpacked libsndfile sources"
  for fix in "$patches"/libsndfile-*.patch; do
    step "applying $(basename "$fix")" patch -d "$src" -p1 --batch --forward <"$fix"
  done
  if [ "$linux" = i386 ]; then
    arch_options=(-DCMAKE_TOOLCHAIN_FILE="$(cd "$patches/.." && pwd)/toolchain-linux32.cmake")
    export PKG_CONFIG_LIBDIR=/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig
  fi
  step "cmake configure" cmake -S "$src" -B "$work/build" "${arch_options[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=ON -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON \
    -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF -DENABLE_CPACK=OFF \
    -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=OFF
  for feature in ENABLE_EXTERNAL_LIBS ENABLE_MPEG; do
    grep -q "^$feature:BOOL=ON" "$work/build/CMakeCache.txt" || fail "finding the codecs ($feature is off)"
  done
  step "build" cmake --build "$work/build" --parallel 2
  step "install" cmake --install "$work/build"
  [ -f "$stage/lib/$dll_name" ] || fail "finding $dll_name in the install tree"
  rm -rf "$out/lib" "$out/include"
  mkdir -p "$out/lib" "$out/include"
  cp -a "$stage/include/." "$out/include/"
  cp -a "$stage/lib/." "$out/lib/"
  touch "$out/$ready"
  say "$dll_name for $linux built in $((SECONDS - started)) s"
}
if [ -n "$linux" ]; then
  build_linux
  exit 0
fi

# The toolchain for the CMake builds; the codecs' prefix is searched like the
# mingw system root, and only our own pkg-config files are seen.
toolchain=$out/toolchain.cmake
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_AR $triplet-ar CACHE FILEPATH "")
set(CMAKE_RANLIB $triplet-ranlib CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH $codecs /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
export PKG_CONFIG_LIBDIR=$codecs/lib/pkgconfig PKG_CONFIG_PATH=""

# A static codec library built with its CMake build into the codecs' prefix.
cmake_library() {
  local src=$1 name=$2
  shift 2
  step "$name: cmake configure" cmake -S "$src" -B "$work/build-$name" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$codecs" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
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
  (cd "$src" && step "$name: configure" env "${shell[@]}" ./configure --host="$triplet" --prefix="$codecs" \
     --enable-static --disable-shared CC="$triplet-gcc-posix" CFLAGS="-O2" "${shell[@]}" "$@")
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

# Native FLAC only (libsndfile does not read Ogg FLAC). Stack protection and
# fortified string functions would pull in libssp's DLL, here and in Opus.
build_flac() {
  local src
  src=$(debian_source flac)
  cmake_library "$src" flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
}

# Opus 1.3.1's CMake build lacks a file in the release; its configure script
# is complete.
build_opus() {
  local src
  src=$(debian_source opus)
  configure_library "$src" opus --disable-maintainer-mode --disable-doc --disable-extra-programs \
    --disable-stack-protector CPPFLAGS="-D_FORTIFY_SOURCE=0"
  step "opus: build" make -C "$src" -j2
  step "opus: install" make -C "$src" install
}

# Only the decoding library, without network code or output modules, and
# without messages on the standard error stream: inside a game that stream
# is the host's, and libsndfile reports damaged files itself.
build_mpg123() {
  local src
  src=$(debian_source mpg123)
  configure_library "$src" mpg123 --with-cpu=x86 --enable-network=no --enable-modules=no --disable-messages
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
for codec in ogg vorbis flac opus mpg123 lame; do
  [ -f "$codecs/built-$codec" ] && continue
  started=$SECONDS
  say "building $codec (log: $log)"
  "build_$codec"
  touch "$codecs/built-$codec"
  say "$codec built in $((SECONDS - started)) s"
done

say "building $dll_name (log: $log)"
started=$SECONDS
src=$(debian_source libsndfile)
[ -f "$src/CMakeLists.txt" ] || fail "locating the unpacked libsndfile sources"
for fix in "$patches"/libsndfile-*.patch; do
  step "applying $(basename "$fix")" patch -d "$src" -p1 --batch --forward <"$fix"
done

# FLAC's headers declare its functions as DLL imports unless told the library
# is static. mpg123 resolves file names with the shell's path functions
# (SHLWAPI.dll, a system DLL). The DLL exports only what its symbol file
# names, none of the codecs' own functions, and carries no symbol table. The
# symbol file is generated by a Python script: the system interpreter, not
# whatever shim comes first on PATH.
stage=$work/stage
# Windows 7 is the oldest Windows that has every function the deliverables
# import (scripts/win32-imports.txt); the PE headers say so.
windows7="-Wl,--major-os-version,6,--minor-os-version,1,--major-subsystem-version,6,--minor-subsystem-version,1"
options=$out/libsndfile-options.cmake
{
  echo "# libsndfile's configure options for libsndfile-1.dll, written by build-libsndfile.sh."
  cache() { echo "set($1 \"$2\" CACHE $3 \"\")"; }
  cache CMAKE_BUILD_TYPE Release STRING
  cache CMAKE_C_FLAGS "-DFLAC__NO_DLL" STRING
  cache CMAKE_SHARED_LINKER_FLAGS "-static-libgcc -s $windows7" STRING
  cache CMAKE_C_STANDARD_LIBRARIES "-lshlwapi" STRING
  for on in BUILD_SHARED_LIBS ENABLE_COMPATIBLE_LIBSNDFILE_NAME ENABLE_EXTERNAL_LIBS ENABLE_MPEG; do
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
# libraries; every codec must be in.
for feature in ENABLE_EXTERNAL_LIBS ENABLE_MPEG; do
  grep -q "^$feature:BOOL=ON" "$work/build/CMakeCache.txt" || fail "finding the codecs ($feature is off)"
done
# The DLL's time stamp is the libsndfile release's date, so that every build
# of these sources gives the same bytes.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp) ||
  fail "reading the libsndfile package's date"
export SOURCE_DATE_EPOCH
step "build" cmake --build "$work/build" --parallel 2
step "install" cmake --install "$work/build"

# Older libsndfile versions ignore ENABLE_COMPATIBLE_LIBSNDFILE_NAME and emit
# libsndfile.dll; the import library must then be regenerated for the new name.
if [ ! -f "$stage/bin/$dll_name" ] && [ -f "$stage/bin/libsndfile.dll" ]; then
  command -v gendef >/dev/null || fail "renaming libsndfile.dll (gendef missing)"
  mv "$stage/bin/libsndfile.dll" "$stage/bin/$dll_name"
  step "gendef" gendef "$stage/bin/$dll_name"  # writes libsndfile-1.def here
  step "dlltool" "$triplet-dlltool" -D "$dll_name" -d "$work/libsndfile-1.def" \
    -l "$stage/lib/libsndfile.dll.a"
fi

[ -f "$stage/bin/$dll_name" ] || fail "finding $dll_name in the install tree"
[ -f "$stage/lib/libsndfile.dll.a" ] || fail "finding libsndfile.dll.a in the install tree"
[ -f "$stage/include/sndfile.h" ] || fail "finding sndfile.h in the install tree"

# The DLL must run on a bare Windows: no mingw runtime DLL among its imports.
imports=$("$triplet-objdump" -p "$stage/bin/$dll_name" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "### imports: $(echo $imports)" >>"$log"
if echo "$imports" | grep -Eiq '^(libwinpthread|libgcc|libstdc\+\+|libssp)'; then
  fail "checking imports ($(echo $imports))"
fi
implib_dll=$("$triplet-dlltool" -I "$stage/lib/libsndfile.dll.a" 2>>"$log") || fail "reading the import library"
[ "$implib_dll" = "$dll_name" ] || fail "checking the import library (it names $implib_dll)"

# Copy the DLL last, and mark the result as this script's only then, so that
# an interrupted copy never looks like a cached result.
mkdir -p "$out/bin" "$out/lib" "$out/include"
rm -rf "$out/source"
cp -a "$src" "$out/source"
cp -a "$stage/include/." "$out/include/"
cp -a "$stage/lib/." "$out/lib/"
cp -a "$stage/bin/." "$out/bin/"
touch "$out/$ready"
say "$dll_name built in $((SECONDS - started)) s ($(echo $imports)), $(stat -c %s "$out/bin/$dll_name") bytes"
