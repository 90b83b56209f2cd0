#!/usr/bin/env bash
# Makes the release a game author downloads and ships, from the win32 build:
# out/release/vek-engineers-VERSION-win32.zip (VERSION from the VERSION file)
# holding, in one folder of that name,
#   Extensions/*.mfx, the engineers  the deliverables as they are installed
#   libsndfile-1.dll, VekEdit.dll    (the engineers: the build's list,
#                                    build/win32/engineers.txt)
#   vekhost.exe                      the checker: which engineer plays a sound
#   INSTALL.txt                      how to install, what a game carries
#   LICENSES/                        the licence texts of everything inside
#   SOURCES/                         the source packages of every library in
#                                    libsndfile-1.dll, our patches and the
#                                    recipe that rebuilds it from them offline
#   SHA256SUMS                       of every other file
# and beside it vek-engineers-VERSION-win32-debug.zip, the debug information
# of our four binaries, which the release carries stripped (each names its
# debug file and carries the build ID the debug file has).
# The licence texts and sources are those of the source packages the build
# used (cmake/build-libsndfile.sh keeps them) and of the toolchain's
# packages. Entries are sorted and dated with SOURCE_DATE_EPOCH (the commit's
# date, from the Makefile), so that one commit gives one zip, byte for byte.
# A missing licence or source, or a binary whose version resource is not the
# release's, fails with its name.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

version=$(head -n 1 VERSION)
name=vek-engineers-$version-win32
release=out/release
stage=$release/$name
debug=$release/$name-debug
packages=build/win32/libsndfile-win32/packages
vekhost=build/win32/tools/vekhost/vekhost.exe
engineer_list=build/win32/engineers.txt
objcopy=i686-w64-mingw32-objcopy
problems=0
problem() { echo "make-release: $*" >&2; problems=1; }

# The engineers the build makes: Extensions/FILE each, and those that
# cannot load without libsndfile-1.dll.
[ -s "$engineer_list" ] || { echo "make-release: missing $engineer_list (make win32 writes it)" >&2; exit 1; }
engineers=()
engineer_files=()
needs_sndfile=()
while read -r file _identifier _kind imports _description; do
  engineers+=("Extensions/$file")
  engineer_files+=("$file")
  [[ ",$imports," == *,libsndfile-1.dll,* ]] && needs_sndfile+=("$file")
done <"$engineer_list"
# "a", "a and b", "a, b and c".
joined() {
  local text=$1
  shift
  while [ $# -gt 1 ]; do text+=", $1"; shift; done
  [ $# = 1 ] && text+=" and $1"
  echo "$text"
}
# A paragraph of INSTALL.txt: TEXT filled to 76 columns, its first line
# indented by FIRST, the others by REST.
paragraph() {
  python3 -c 'import sys, textwrap
print(textwrap.fill(sys.argv[3], width=76, initial_indent=sys.argv[1], subsequent_indent=sys.argv[2],
                    break_long_words=False, break_on_hyphens=False))' "$1" "$2" "$3"
}

rm -rf "$stage" "$debug" "$release/$name.zip" "$release/$name-debug.zip"
mkdir -p "$stage/Extensions" "$stage/LICENSES" "$stage/SOURCES/patches" "$debug/Extensions"

# Our binaries go out stripped; their debug information goes into the debug
# archive at the same place, where a debugger looks for the file that the
# binary's debug link names.
# objcopy dates what it writes SOURCE_DATE_EPOCH, or now: each keeps its
# build's time stamp.
pe_time_stamp() {
  local header
  header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -tu4 -j $((header + 8)) -N 4 "$1" | tr -d ' '
}
ship_stripped() {
  local from=$1 to=$2 stamp
  stamp=$(pe_time_stamp "$from") || return 1
  SOURCE_DATE_EPOCH=$stamp "$objcopy" --only-keep-debug "$from" "$debug/$to.debug" &&
    (cd "$debug/$(dirname "$to")" && SOURCE_DATE_EPOCH=$stamp "$objcopy" --strip-all \
       --add-gnu-debuglink="$(basename "$to").debug" "$here/$from" "$here/$stage/$to") &&
    [ "$(pe_time_stamp "$here/$stage/$to")" = "$stamp" ]
}
for file in "${engineers[@]/#/dist/}" dist/VekEdit.dll "$vekhost" dist/libsndfile-1.dll; do
  [ -f "$file" ] || { problem "missing $file (make win32 builds it)"; continue; }
  case "$file" in
    */Extensions/*) to=Extensions/$(basename "$file") ;;
    *) to=$(basename "$file") ;;
  esac
  case "$to" in
    libsndfile-1.dll) cp "$file" "$stage/$to" ;;  # built stripped (cmake/build-libsndfile.sh)
    *) ship_stripped "$file" "$to" || problem "could not strip $file" ;;
  esac
done

# Every PE file carries a version resource. Ours say the release's version
# and the one product name; VekEdit.dll, the editor library the audio
# system's extensions share, keeps the revision and name its users know.
vekedit_version=1.0.0.7
version_resource() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit(1)
ms, ls = struct.unpack_from("<II", data, at + 8)
text = data.decode("utf-16-le", "replace")
def value(key):
    start = text.find(key + "\0")
    if start < 0:
        return ""
    start += len(key) + 1
    while text[start] == "\0":
        start += 1
    return text[start:text.index("\0", start)]
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}|{value('ProductName')}")
EOF
}
expect_version() {
  local file=$stage/$1 wanted=$2 found
  [ -f "$file" ] || return 0
  found=$(version_resource "$file") || found="no version resource"
  [ "$found" = "$wanted" ] || problem "$1 carries version $found, the release wants $wanted"
}
for ours in "${engineers[@]}" vekhost.exe; do
  expect_version "$ours" "$version.0|Vek Engineers"
done
expect_version VekEdit.dll "$vekedit_version|Vek Editor Resource"
[ -f "$stage/libsndfile-1.dll" ] && { version_resource "$stage/libsndfile-1.dll" >/dev/null ||
  problem "libsndfile-1.dll carries no version resource"; }

# Licences: what is linked into each binary, and the texts that apply to it.
# Each text goes out as a .txt file with Windows line endings.
#   LIBRARY  FROM  TEXTS
# FROM is the source package's licence texts (pkg: COPYING and LICENSE files,
# and debian-copyright, Debian's record of every file's copyright and
# licence), the toolchain's package (its Debian copyright file), and
# common: Debian's /usr/share/common-licenses.
licence_texts=(
  "libsndfile         pkg:COPYING pkg:debian-copyright common:Apache-2.0"
  "mpg123             pkg:COPYING pkg:debian-copyright"
  "lame               pkg:COPYING pkg:LICENSE pkg:debian-copyright"
  "flac               pkg:COPYING.Xiph pkg:debian-copyright"
  "libogg             pkg:COPYING pkg:debian-copyright"
  "libvorbis          pkg:COPYING pkg:debian-copyright"
  "opus               pkg:COPYING pkg:debian-copyright"
  "gcc-runtime        doc:gcc-mingw-w64-base common:GPL-3"
  "mingw-w64-runtime  doc:mingw-w64-i686-dev"
)
# The libraries in each binary: libsndfile-1.dll holds every source package
# its build kept; every binary links the toolchain's runtimes statically.
runtimes="gcc-runtime mingw-w64-runtime"
linked_into() {
  case "$1" in
    libsndfile-1.dll) echo "$(ls "$packages" 2>/dev/null | tr '\n' ' ')$runtimes" ;;
    *) echo "$runtimes" ;;
  esac
}
texts_of() {
  local entry
  for entry in "${licence_texts[@]}"; do
    read -r library texts <<<"$entry"
    [ "$library" = "$1" ] && { echo "$texts"; return 0; }
  done
  return 1
}
as_windows_text() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
declare -A licensed=()
for binary in libsndfile-1.dll VekEdit.dll vekhost.exe "${engineers[@]}"; do
  for library in $(linked_into "$binary"); do
    [ -n "${licensed[$library]:-}" ] && continue
    licensed[$library]=1
    texts=$(texts_of "$library") || { problem "$binary links $library, whose licence texts are not named here"; continue; }
    mkdir -p "$stage/LICENSES/$library"
    for text in $texts; do
      case "$text" in
        pkg:*) from=$packages/$library/licenses/${text#pkg:} ;;
        doc:*) from=/usr/share/doc/${text#doc:}/copyright; text=debian-copyright ;;
        common:*) from=/usr/share/common-licenses/${text#common:} ;;
      esac
      if [ -s "$from" ]; then
        as_windows_text "$from" "$stage/LICENSES/$library/${text#*:}.txt"
      else
        problem "$binary links $library, whose licence text ${text#*:} is missing ($from)"
      fi
    done
  done
done

# The licence each LGPL part is under, as INSTALL.txt names it, must be the
# one its package's copyright file gives for its files as a whole.
licence_in_words() {
  case "$1" in
    LGPL-2.1+) echo "LGPL 2.1 or later" ;;
    LGPL-2.1) echo "LGPL 2.1" ;;
    LGPL-2+) echo "LGPL 2 or later" ;;
    *) echo "$1" ;;
  esac
}
licence_of() {
  awk '/^Files: \*$/ {on = 1; next} on && /^License:/ {print $2; exit} /^$/ {on = 0}' \
    "$packages/$1/licenses/debian-copyright" 2>/dev/null
}
declare -A lgpl=([libsndfile]=LGPL-2.1+ [mpg123]=LGPL-2.1 [lame]=LGPL-2+)
for library in libsndfile mpg123 lame; do
  # A package the build did not keep has no copyright file: said below.
  found=$(licence_of "$library") || found=""
  [ "$found" = "${lgpl[$library]}" ] ||
    problem "$library's copyright file says ${found:-nothing} for its files, INSTALL.txt ${lgpl[$library]}"
done

# Sources: every source package built into libsndfile-1.dll with every file
# its .dsc lists that Debian's archive serves, our patches and the recipe.
missing_sources=""
for pkg in $(ls "$packages" 2>/dev/null); do
  if ls "$packages/$pkg/"*.dsc >/dev/null 2>&1 && ls "$packages/$pkg/"*.orig.tar.* >/dev/null 2>&1; then
    find "$packages/$pkg" -maxdepth 1 -type f \( -name '*.dsc' -o -name '*.tar.*' \) -exec cp {} "$stage/SOURCES/" \;
    while read -r absent; do
      [ -n "$absent" ] && missing_sources+="    $absent"$'\n'
    done <"$packages/$pkg/missing"
  else
    problem "no source package of $pkg in $packages/$pkg"
  fi
done
[ -n "$(ls "$packages" 2>/dev/null)" ] || problem "no source packages in $packages (make win32 builds them)"
cp cmake/build-libsndfile.sh cmake/pinned-sources.txt "$stage/SOURCES/"
# Our patches, as the recipe reads them: patches/PACKAGE/*.patch. What lies
# elsewhere under cmake/patches/ the recipe never applies; make-sbom.py
# names it.
for folder in cmake/patches/*/; do
  [ -d "$folder" ] || continue
  mkdir -p "$stage/SOURCES/patches/$(basename "$folder")"
  find "$folder" -maxdepth 1 -type f -name '*.patch' -exec cp {} "$stage/SOURCES/patches/$(basename "$folder")/" \;
done

# The toolchain that built the DLL, by Debian package and version (and
# architecture, for the bill of materials).
toolchain=""
toolchain_list=$(mktemp)
trap 'rm -f "$toolchain_list"' EXIT
for pkg in gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev \
           cmake make patch dpkg-dev python3; do
  v=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null) || { problem "the toolchain package $pkg is not installed"; continue; }
  toolchain+="    $pkg $v"$'\n'
  echo "$pkg $v $(dpkg-query -W -f='${Architecture}' "$pkg")" >>"$toolchain_list"
done
distribution=$(. /etc/os-release && echo "$PRETTY_NAME")
{
  cat <<EOF
Sources of libsndfile-1.dll

libsndfile-1.dll holds libsndfile and the codec libraries it reads through,
linked together: libsndfile, mpg123 and LAME (under the LGPL), FLAC,
libogg, libvorbis and Opus. This folder holds their source packages as
Debian ships them (each .dsc with the files it lists), the list of their
pinned versions and sums (pinned-sources.txt), our patches to each library
(patches/LIBRARY/) and the recipe (build-libsndfile.sh) that builds the DLL
from them, so that you can change a library and build the DLL anew.

pinned-sources.txt names each source package, in build order, with its
Debian version and the SHA-256 of its .dsc and of every file the .dsc
lists; the recipe builds exactly these and checks every file it is given.
The patches in patches/LIBRARY/ (NNNN-NAME.patch) are applied in name order
to that library's source after Debian's own. Each begins with plain text
that says what it mends, names the upstream commit it answers on its
"Upstream commit:" line (for 09xx patches, our own fixes: "none") and the
CVE, where there is one, on its "CVE:" line. The release's bill of
materials (the .spdx.json file beside this folder) lists them all.

The DLL was built on $distribution with these packages:
$toolchain
With them installed, run from this folder (no network is needed):

    bash build-libsndfile.sh --sources . out

out/bin/libsndfile-1.dll is then the same DLL, byte for byte.
EOF
  if [ -n "$missing_sources" ]; then
    cat <<EOF

Not here: files that a .dsc lists but Debian's archive did not serve when
the release was made; the .dsc gives each one's SHA-256 sum:
$missing_sources
The recipe checks the other files against those sums without them.
EOF
  fi
} | sed 's/$/\r/' >"$stage/SOURCES/README.txt"

# The bill of materials (SPDX 2.3): each binary here, the source packages and
# the toolchain's runtimes linked into it, and the upstream fixes our patches
# carry. It fails, naming each, where the pins, the patch folders and the
# packages the DLL's build kept disagree.
sbom=$name.spdx.json
binaries=()
for ours in "${engineers[@]}" vekhost.exe; do binaries+=(--binary "$ours=$version"); done
binaries+=(--binary "VekEdit.dll=$vekedit_version")
python3 scripts/make-sbom.py --stage "$stage" --output "$sbom" --version "$version" \
  --commit "$(git rev-parse HEAD 2>/dev/null || echo unknown)" --epoch "${SOURCE_DATE_EPOCH:-315532800}" \
  --pins cmake/pinned-sources.txt --patches cmake/patches --packages "$packages" --toolchain "$toolchain_list" \
  --dll libsndfile-1.dll "${binaries[@]}" || problem "no bill of materials (above)"

minimum=$(grep -v '^#' scripts/win32-imports.txt | awk 'NF == 3 {print $3}' | sort -t. -k1,1n -k2,2n | tail -n 1)
case "$minimum" in 6.1) windows="Windows 7" ;; 6.0) windows="Windows Vista" ;; *) windows="Windows NT $minimum" ;; esac
# The engineers' names in INSTALL.txt, as a Windows user writes their paths.
shipped=$(joined "${engineers[@]//\//\\}")
installing=$(paragraph "  " "  " "Copy $shipped into the Extensions folder of the game-creation application, and \
libsndfile-1.dll and VekEdit.dll into the folder of its executable.")
carried=$(paragraph "    " "      " "$shipped, the engineers the game uses, in the game's Extensions folder;"
          paragraph "    " "      " "libsndfile-1.dll beside the game's executable: $(joined "${needs_sndfile[@]}") \
cannot load without it.")
materials=$(paragraph "  " "  " "$sbom lists, in SPDX 2.3 JSON, every binary here with its SHA-256 sum and \
what is inside it: the source packages of the libraries in libsndfile-1.dll (versions, licences, the SHA-256 of \
each .dsc) with the upstream fixes that our patches carry (their commits and CVEs), and the runtimes of GCC and \
mingw-w64 linked into every binary.")
debugged=$(paragraph "  " "  " "for $(joined "${engineer_files[@]}" VekEdit.dll vekhost.exe).")
sed 's/$/\r/' >"$stage/INSTALL.txt" <<EOF
Vek engineers $version for Windows (32-bit)

Installing
$installing
  The libraries run on $windows and later.

What a game made with them carries
  A game that uses the engineers carries, as the application builds it:
$carried
  VekEdit.dll is for the editor only; a game does not need it.
  libsndfile-1.dll holds libsndfile, mpg123 and LAME, which are under the
  LGPL. A game that ships it must pass on their licences and let its
  players have the sources: give LICENSES and SOURCES of this release with
  the game (or a written offer of SOURCES, valid for at least three years),
  and let them replace libsndfile-1.dll with one they build themselves.

Checking a sound
  "vekhost.exe check SOUND..." says which engineer the game uses for each
  sound and whether it plays it, and what to change where it would not
  (a file type to add, or another way to cache it); "vekhost.exe info", or
  opening vekhost.exe, lists the plug-ins. It reads the plug-ins in the
  Extensions folder beside it, from whichever folder it is run;
  --extensions DIR names another. "vekhost.exe --help" says more. It needs
  a processor with SSE2 (a Pentium 4 or later) and says so on one without;
  the plug-ins run on any.

Checking the files
  SHA256SUMS holds the SHA-256 sum of every other file. In a command prompt
  in this folder, this one command checks them all and names any that
  differ (Windows PowerShell 2.0 or later, as Windows 7 has):
    powershell -NoProfile -Command "\$bad = 0; foreach (\$line in Get-Content SHA256SUMS) { \$sum, \$file = \$line -split '  ', 2; \$hash = -join ([Security.Cryptography.SHA256]::Create().ComputeHash([IO.File]::ReadAllBytes((Join-Path \$PWD \$file))) | ForEach-Object { \$_.ToString('x2') }); if (\$hash -ne \$sum) { 'FAILED ' + \$file; \$bad = 1 } }; if (\$bad -eq 0) { 'All files match.' }"
  On Linux, "sha256sum -c SHA256SUMS" does the same.

Licences and sources
  LICENSES holds, one folder per library, the licence texts of everything
  inside the binaries: libsndfile ($(licence_in_words "${lgpl[libsndfile]}"); its ALAC decoder
  under the Apache License 2.0), mpg123 ($(licence_in_words "${lgpl[mpg123]}")), LAME
  ($(licence_in_words "${lgpl[lame]}")), FLAC, libogg, libvorbis and Opus (BSD-style), and
  the runtimes of GCC (GPL 3 with the GCC Runtime Library Exception) and
  mingw-w64, linked into every binary. SOURCES holds the source packages
  of every library in libsndfile-1.dll, our patches and the recipe that
  builds the DLL from them (SOURCES\\README.txt).

Bill of materials
$materials

Debug information
  The binaries here carry no debug information; it is in
    $name-debug.zip
$debugged
  To read a crash report, unpack it over this folder: each binary names its
  debug file and carries the build ID that its debug file has.
EOF

[ $problems = 0 ] || { echo "make-release: no release made" >&2; exit 1; }

(cd "$stage" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort |
   xargs -d '\n' sha256sum >SHA256SUMS)

# One zip per folder: entries sorted, dated SOURCE_DATE_EPOCH, regular files.
python3 - "$release" "${SOURCE_DATE_EPOCH:-315532800}" "$name" "$name-debug" <<'EOF'
import os, stat, sys, time, zipfile
release, epoch, folders = sys.argv[1], max(int(sys.argv[2]), 315532800), sys.argv[3:]
stamp = time.gmtime(epoch)[:6]
for name in folders:
    files = []
    for folder, _, names in os.walk(os.path.join(release, name)):
        files += [os.path.join(folder, n) for n in names]
    with zipfile.ZipFile(os.path.join(release, name + ".zip"), "w") as archive:
        for path in sorted(files, key=lambda p: os.path.relpath(p, release)):
            entry = zipfile.ZipInfo(os.path.relpath(path, release).replace(os.sep, "/"), stamp)
            entry.external_attr = (stat.S_IFREG | 0o644) << 16
            entry.create_system = 3
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), zipfile.ZIP_DEFLATED, 9)
EOF
echo "release: $release/$name.zip ($(stat -c %s "$release/$name.zip") bytes, $windows and later)"
echo "release: $release/$name-debug.zip ($(stat -c %s "$release/$name-debug.zip") bytes)"
sha256sum "$release/$name.zip" "$release/$name-debug.zip"
