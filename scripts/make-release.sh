#!/usr/bin/env bash
# Makes the release a game author downloads and ships, from the win32 build:
# out/release/vek-engineers-VERSION-win32.zip (VERSION from the VERSION file)
# holding, in one folder of that name,
#   Extensions/VekEng_Wave.mfx, Extensions/VekEng_AdvSound.mfx,
#   libsndfile-1.dll, VekEdit.dll    the deliverables as they are installed
#   vekhost.exe                      the checker: which engineer plays a sound
#   INSTALL.txt                      how to install, the oldest Windows
#   LICENSES/                        the licence texts of everything inside
#   SOURCES/                         the source packages and our patches of
#                                    the LGPL parts (libsndfile, mpg123, LAME)
#   SHA256SUMS                       of every other file
# The licence texts and sources are those of the source packages the build
# used (cmake/build-libsndfile.sh keeps them) and of the toolchain's
# packages. Entries are sorted and dated with SOURCE_DATE_EPOCH (the commit's
# date, from the Makefile), so that one commit gives one zip, byte for byte.
# A missing licence or source, or an engineer whose version resource is not
# VERSION, fails with its name.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

version=$(head -n 1 VERSION)
name=vek-engineers-$version-win32
release=out/release
stage=$release/$name
packages=build/win32/libsndfile-win32/packages
vekhost=build/win32/tools/vekhost/vekhost.exe
problems=0
problem() { echo "make-release: $*" >&2; problems=1; }

rm -rf "$stage" "$release/$name.zip"
mkdir -p "$stage/Extensions" "$stage/LICENSES" "$stage/SOURCES/patches"

# The deliverables.
for file in dist/Extensions/VekEng_Wave.mfx dist/Extensions/VekEng_AdvSound.mfx dist/libsndfile-1.dll \
            dist/VekEdit.dll "$vekhost"; do
  [ -f "$file" ] || { problem "missing $file (make win32 builds it)"; continue; }
  case "$file" in
    */Extensions/*) cp "$file" "$stage/Extensions/" ;;
    *) cp "$file" "$stage/" ;;
  esac
done

# The file version of a PE file's version resource, as a.b.c.d.
file_version() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit(1)
ms, ls = struct.unpack_from("<II", data, at + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
EOF
}
for engineer in VekEng_Wave VekEng_AdvSound; do
  file=$stage/Extensions/$engineer.mfx
  [ -f "$file" ] || continue
  found=$(file_version "$file") || found="none"
  [ "$found" = "$version.0" ] || problem "$engineer.mfx carries version $found, VERSION says $version"
done

# Licences: every source package built into libsndfile-1.dll, and the
# toolchain's runtimes linked into every binary (GCC's libgcc and libstdc++,
# mingw-w64's C runtime and, in vekhost.exe, winpthreads).
for pkg in libsndfile libogg libvorbis flac opus mpg123 lame; do
  if [ -n "$(ls -A "$packages/$pkg/licenses" 2>/dev/null)" ]; then
    mkdir -p "$stage/LICENSES/$pkg"
    cp "$packages/$pkg/licenses/"* "$stage/LICENSES/$pkg/"
  else
    problem "no licence texts of $pkg in $packages/$pkg/licenses"
  fi
done
for toolchain in gcc-mingw-w64-i686-posix:gcc-runtime mingw-w64-i686-dev:mingw-w64-runtime; do
  copyright=/usr/share/doc/${toolchain%%:*}/copyright
  if [ -f "$copyright" ]; then
    mkdir -p "$stage/LICENSES/${toolchain##*:}"
    cp "$copyright" "$stage/LICENSES/${toolchain##*:}/debian-copyright"
  else
    problem "no licence text of the toolchain's ${toolchain##*:} ($copyright)"
  fi
done

# Sources of the LGPL parts, as Debian ships them, and how we build them.
for pkg in libsndfile mpg123 lame; do
  if ls "$packages/$pkg/"*.dsc >/dev/null 2>&1 && ls "$packages/$pkg/"*.orig.tar.* >/dev/null 2>&1; then
    cp "$packages/$pkg/"*.dsc "$packages/$pkg/"*.tar.* "$stage/SOURCES/"
  else
    problem "no source package of $pkg in $packages/$pkg"
  fi
done
cp cmake/patches/*.patch cmake/build-libsndfile.sh "$stage/SOURCES/patches/"

minimum=$(grep -v '^#' scripts/win32-imports.txt | awk 'NF == 3 {print $3}' | sort -t. -k1,1n -k2,2n | tail -n 1)
case "$minimum" in 6.1) windows="Windows 7" ;; 6.0) windows="Windows Vista" ;; *) windows="Windows NT $minimum" ;; esac
sed 's/$/\r/' >"$stage/INSTALL.txt" <<EOF
Vek engineers $version for Windows (32-bit)

Installing
  Copy Extensions\\VekEng_Wave.mfx and Extensions\\VekEng_AdvSound.mfx into
  the Extensions folder of the game-creation application, and
  libsndfile-1.dll and VekEdit.dll into the folder of its executable.
  The libraries run on $windows and later.

Checking a sound
  "vekhost.exe check SOUND..." says which engineer the game uses for each
  sound and whether it plays it, and what to change where it would not
  (a file type to add, or another way to cache it); "vekhost.exe info", or
  opening vekhost.exe, lists the plug-ins. It reads the plug-ins in the
  Extensions folder beside it, from whichever folder it is run;
  --extensions DIR names another. "vekhost.exe --help" says more.

Checking the files
  SHA256SUMS holds the SHA-256 sum of every other file: "sha256sum -c
  SHA256SUMS" checks them all, "certutil -hashfile FILE SHA256" one on
  Windows.

Licences and sources
  LICENSES holds the licence texts of everything inside the libraries:
  libsndfile, mpg123 and LAME (LGPL 2.1 or later), FLAC, libogg, libvorbis
  and Opus (BSD-style), and the GCC and mingw-w64 runtimes. SOURCES holds
  the source packages of the LGPL parts as Debian ships them, with our
  patches and the script that builds libsndfile-1.dll from them.
EOF

[ $problems = 0 ] || { echo "make-release: no release made" >&2; exit 1; }

(cd "$stage" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort |
   xargs -d '\n' sha256sum >SHA256SUMS)

python3 - "$release" "$name" "${SOURCE_DATE_EPOCH:-315532800}" <<'EOF'
import os, sys, time, zipfile
release, name, epoch = sys.argv[1], sys.argv[2], max(int(sys.argv[3]), 315532800)
stamp = time.gmtime(epoch)[:6]
files = []
for folder, _, names in os.walk(os.path.join(release, name)):
    files += [os.path.join(folder, n) for n in names]
with zipfile.ZipFile(os.path.join(release, name + ".zip"), "w") as archive:
    for path in sorted(files, key=lambda p: os.path.relpath(p, release)):
        entry = zipfile.ZipInfo(os.path.relpath(path, release).replace(os.sep, "/"), stamp)
        entry.external_attr = 0o644 << 16
        entry.create_system = 3
        with open(path, "rb") as f:
            archive.writestr(entry, f.read(), zipfile.ZIP_DEFLATED, 9)
EOF
echo "release: $release/$name.zip ($(stat -c %s "$release/$name.zip") bytes, $windows and later)"
sha256sum "$release/$name.zip"
