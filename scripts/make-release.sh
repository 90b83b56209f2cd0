#!/usr/bin/env bash
# Makes the release a game author downloads and ships, from the win32 build:
# out/release/vek-engineers-VERSION-win32.zip (VERSION from the VERSION file)
# holding, in one folder of that name, what scripts/release-manifest.txt
# lists:
#   Extensions/*.mfx, the engineers  the deliverables as they are installed
#   libsndfile-1.dll, VekEdit.dll    (the engineers: the build's list,
#                                    build/win32/engineers.txt)
#   vekhost.exe                      the checker: which engineer plays a sound
#   vekhost-sounds.exe, demo/,       the demo scene, the program that makes
#   SCENES.txt                       its sounds, and the scene format
#   INSTALL.txt                      how to install, what a game carries
#   DEBUGGING.txt                    from a crash report to a source line
#   LICENSES/                        the licence texts of everything inside
#   SOURCES/                         the source packages of every library in
#                                    libsndfile-1.dll, our patches and the
#                                    recipe that rebuilds it from them offline
#   SHA256SUMS                       of every other file
# and beside it vek-engineers-VERSION-win32-debug.zip, the debug information
# of our binaries, which the release carries stripped (each names its debug
# file and carries the build ID the debug file has); its top folder is the
# release's, so that it unpacks over it.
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
# The debug zip's folder: its top folder has the release's name.
debug_top=$release/debug
debug=$debug_top/$name
packages=build/win32/libsndfile-win32/packages
engineer_list=build/win32/engineers.txt
manifest=scripts/release-manifest.txt
tools=scripts/release-tools.py
objdump=i686-w64-mingw32-objdump
objcopy=i686-w64-mingw32-objcopy
problems=0
problem() { echo "make-release: $*" >&2; problems=1; }

# The manifest's entries of one kind, without the kind: entries KIND.
entries() { awk -v kind="$1" '$1 == kind {sub(/^[ \t]*[^ \t]+[ \t]+/, ""); print}' "$manifest"; }

# The engineers the build makes: Extensions/FILE each, and those that
# cannot load without libsndfile-1.dll.
[ -s "$engineer_list" ] || { echo "make-release: missing $engineer_list (make win32 writes it)" >&2; exit 1; }
read -r engineer_version engineer_product <<<"$(entries engineers)"
engineers=()
engineer_files=()
needs_sndfile=()
while read -r file _identifier _kind imports _description; do
  engineers+=("Extensions/$file")
  engineer_files+=("$file")
  [[ ",$imports," == *,libsndfile-1.dll,* ]] && needs_sndfile+=("$file")
done <"$engineer_list"
# Our binaries: NAME FROM VERSION PRODUCT, the engineers first.
programs=()
for file in "${engineer_files[@]}"; do
  programs+=("Extensions/$file dist/Extensions/$file $engineer_version $engineer_product")
done
while read -r line; do programs+=("$line"); done < <(entries program)
program_names=()
for entry in "${programs[@]}"; do program_names+=("${entry%% *}"); done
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
paragraph() { python3 "$tools" paragraph "$1" "$2" "$3"; }

rm -rf "$stage" "$debug_top" "$release/$name-debug" "$release/$name.zip" "$release/$name-debug.zip"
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
for entry in "${programs[@]}"; do
  read -r to from _ <<<"$entry"
  if [ ! -f "$from" ]; then problem "missing $from (make win32 builds it)"; continue; fi
  mkdir -p "$stage/$(dirname "$to")" "$debug/$(dirname "$to")"
  ship_stripped "$from" "$to" || problem "could not strip $from"
done
while read -r to from; do
  if [ -f "$from" ]; then cp "$from" "$stage/$to"; else problem "missing $from (make win32 builds it)"; fi
done < <(entries built)

# Every PE file carries a version resource. Ours say what the manifest
# gives: the release's version and the one product name; VekEdit.dll, the
# editor library the audio system's extensions share, keeps the revision and
# name its users know.
version_resource() { python3 "$tools" version "$1"; }
for entry in "${programs[@]}"; do
  read -r to _from wanted product <<<"$entry"
  [ "$wanted" = release ] && wanted=$version.0
  [ -f "$stage/$to" ] || continue
  found=$(version_resource "$stage/$to") || found="no version resource"
  [ "$found" = "$wanted|$product" ] || problem "$to carries version $found, the release wants $wanted|$product"
done
while read -r to _from; do
  [ -f "$stage/$to" ] && { version_resource "$stage/$to" >/dev/null || problem "$to carries no version resource"; }
done < <(entries built)

# Texts, with Windows line endings.
while read -r to from; do
  mkdir -p "$stage/$(dirname "$to")"
  python3 "$tools" text "$from" "$stage/$to" || problem "could not make $to from $from"
done < <(entries text)

# Licences: what is linked into each binary (the manifest's links), and the
# texts that apply to it (its licence entries), each as a .txt file with
# Windows line endings. The libraries inside libsndfile-1.dll must be those
# whose source packages its build kept.
linked_into() { entries links | awk -v binary="$1" '$1 == binary || $1 == "*" {$1 = ""; print}'; }
source_packages=$(entries links | awk '$1 == "libsndfile-1.dll" {$1 = ""; print}' | tr ' ' '\n' | grep . | LC_ALL=C sort)
kept_packages=$(ls "$packages" 2>/dev/null | LC_ALL=C sort)
[ "$source_packages" = "$kept_packages" ] ||
  problem "the manifest's libraries in libsndfile-1.dll ($(echo $source_packages)) are not the source packages its build kept in $packages ($(echo $kept_packages))"
texts_of() { entries licence | awk -v library="$1" '$1 == library {found = 1; $1 = ""; $2 = ""; print} END {exit !found}'; }
as_windows_text() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
declare -A licensed=()
for binary in "${program_names[@]}" $(entries built | awk '{print $1}'); do
  for library in $(linked_into "$binary"); do
    [ -n "${licensed[$library]:-}" ] && continue
    licensed[$library]=1
    texts=$(texts_of "$library") || { problem "$binary links $library, whose licence texts the manifest does not name"; continue; }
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
declare -A terms=()
while read -r library wanted _; do
  [ "$wanted" = - ] && continue
  terms[$library]=$wanted
  # A package the build did not keep has no copyright file: said above.
  found=$(licence_of "$library") || found=""
  [ "$found" = "$wanted" ] ||
    problem "$library's copyright file says ${found:-nothing} for its files, INSTALL.txt $wanted"
done < <(entries licence)
for library in libsndfile mpg123 lame; do
  [ -n "${terms[$library]:-}" ] || problem "the manifest gives no licence for $library, which INSTALL.txt names"
done

# Sources: every source package built into libsndfile-1.dll with every file
# its .dsc lists that Debian's archive serves, our patches and the recipe.
missing_sources=""
for pkg in $kept_packages; do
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
for file in $(entries source); do cp "$file" "$stage/SOURCES/"; done
# Our patches, as the recipe reads them: patches/PACKAGE/*.patch. What lies
# elsewhere under cmake/patches/ the recipe never applies; make-sbom.py
# names it.
for folder in cmake/patches/*/; do
  [ -d "$folder" ] || continue
  mkdir -p "$stage/SOURCES/patches/$(basename "$folder")"
  find "$folder" -maxdepth 1 -type f -name '*.patch' -exec cp {} "$stage/SOURCES/patches/$(basename "$folder")/" \;
done

# The toolchain that built the DLL (the manifest's), by Debian package and
# version (and architecture, for the bill of materials).
toolchain=""
toolchain_list=$(mktemp)
trap 'rm -f "$toolchain_list"' EXIT
for pkg in $(entries toolchain); do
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
for entry in "${programs[@]}"; do
  read -r to _from wanted _ <<<"$entry"
  [ "$wanted" = release ] && wanted=$version
  binaries+=(--binary "$to=$wanted")
done
python3 scripts/make-sbom.py --stage "$stage" --output "$sbom" --version "$version" \
  --commit "$(git rev-parse HEAD 2>/dev/null || echo unknown)" --epoch "${SOURCE_DATE_EPOCH:-315532800}" \
  --pins cmake/pinned-sources.txt --patches cmake/patches --packages "$packages" --toolchain "$toolchain_list" \
  --dll libsndfile-1.dll "${binaries[@]}" || problem "no bill of materials (above)"

# The worked example of DEBUGGING.txt, from the binary as it was built: an
# address a little inside the manifest's example function, which the line
# tables must give as the repository names its file (CMakeLists.txt maps
# the build's folders away).
addr2line=i686-w64-mingw32-addr2line
read -r example_file example_function example_source <<<"$(entries debug-example)"
example_from=""
for entry in "${programs[@]}"; do
  read -r to from _ <<<"$entry"
  if [ "$(basename "$to")" = "$example_file" ]; then example_to=$to; example_from=$from; fi
done
image_base() { "$objdump" -p "$1" | awk '$1 == "ImageBase" {print toupper($2)}'; }
example_start=$(i686-w64-mingw32-nm -C "${example_from:-/dev/null}" 2>/dev/null |
  awk -v name="$example_function(" '$2 == "T" && index(substr($0, 12), name) == 1 && !found {print toupper($1); found = 1}')
if [ -z "$example_from" ] || [ -z "$example_start" ]; then
  problem "the debug example: no function $example_function in $example_file"
  example_base=0 example_address=0 example_offset=0 example_lines=("?" "?") example_name="?"
else
  example_base=$(image_base "$example_from")
  example_address=$(printf '%08X' $((0x$example_start + 8)))
  example_offset=$(printf '%X' $((0x$example_address - 0x$example_base)))
  mapfile -t example_lines < <("$addr2line" -f -e "$example_from" "0x$example_address")
  example_name=$(echo "${example_lines[0]}" | i686-w64-mingw32-c++filt -n)
  [ "${example_lines[1]%:*}" = "$example_source" ] ||
    problem "the line tables give $example_function in ${example_lines[1]%:*}, not $example_source (the prefix maps of CMakeLists.txt)"
fi
bases=""
for entry in "${programs[@]}"; do
  read -r to from _ <<<"$entry"
  [ -f "$from" ] && bases+=$(printf '    %-32s 0x%s' "${to//\//\\}" "$(image_base "$from")")$'\n'
done
addr2line_command="i686-w64-mingw32-addr2line -f -e ${example_to} 0x$example_address"
step() { paragraph "$1" "   " "$2"; }
sed 's/$/\r/' >"$stage/DEBUGGING.txt" <<EOF
Reading a crash report: from a binary and an offset to a source line

$(paragraph "" "" "When a game crashes inside one of the Vek engineers, Windows' report names the binary and \
the offset into it: in the Event Viewer (Windows Logs, Application, \"Application Error\") as \"Faulting module \
name\" and \"Fault offset\", in a crash dialog's details as \"Fault Module Name\" and \"Exception Offset\", in a \
debugger as $example_file+0x$example_offset. This example follows that one.")

$(step "1. " "Unpack $name-debug.zip over this folder. Its top folder is this one's, $name, so each binary's \
debug file lands beside it (${example_to//\//\\}.debug beside ${example_to//\//\\}). If you unpacked it \
elsewhere, copy the contents of its $name folder into this one.")

$(step "2. " "Add the image base to the offset. The offset counts from where Windows loaded the binary; the \
debug information counts from the image base that the binary's header names (i686-w64-mingw32-objdump -p FILE \
prints it as ImageBase):")
$bases
   so 0x$example_base + 0x$example_offset = 0x$example_address.

$(step "3. " "Ask addr2line, of the mingw-w64 binutils for 32-bit Windows (Debian's package \
binutils-mingw-w64-i686; on Windows, MSYS2's mingw-w64-i686-binutils, where it is called addr2line), in this \
folder:")
     $addr2line_command
$(step "   " "It finds the debug file that the binary names and prints the function and the source file and line:")
     ${example_lines[0]}
     ${example_lines[1]}
$(step "   " "The file is named as in the project's source tree, at the commit this release was made from \
($(git rev-parse --short=12 HEAD 2>/dev/null || echo unknown)).")

$(step "4. " "The function's name is as the compiler wrote it; c++filt gives it as the source does (addr2line's \
-C does not, for these binaries: it takes the name's first underscore off before it reads it):")
     echo ${example_lines[0]} | i686-w64-mingw32-c++filt -n
     $example_name

$(paragraph "" "" "libsndfile-1.dll is built without debug information; SOURCES\\README.txt says how to build it \
anew from its sources.")
EOF

minimum=$(grep -v '^#' scripts/win32-imports.txt | awk 'NF == 3 {print $3}' | sort -t. -k1,1n -k2,2n | tail -n 1)
case "$minimum" in 6.1) windows="Windows 7" ;; 6.0) windows="Windows Vista" ;; *) windows="Windows NT $minimum" ;; esac
# The engineers' names in INSTALL.txt, as a Windows user writes their paths.
shipped=$(joined "${engineers[@]//\//\\}")
installing=$(paragraph "  " "  " "Copy $shipped into the Extensions folder of the game-creation application, and \
libsndfile-1.dll and VekEdit.dll into the folder of its executable.")
closing=$(paragraph "  " "  " "Close the application first, and any game made with it and vekhost.exe: Windows does \
not let a library that a running program has loaded be replaced, so copying over it fails (\"the file is open in \
another program\"), and a copy made while the application runs is not the one it uses until it starts again.")
carried=$(paragraph "    " "      " "$shipped, the engineers the game uses, in the game's Extensions folder;"
          paragraph "    " "      " "libsndfile-1.dll beside the game's executable: $(joined "${needs_sndfile[@]}") \
cannot load without it.")
# The runtimes' notices, which every binary carries: the licence texts of
# the libraries linked into every binary (the manifest's "links *").
runtime_texts=()
for library in $(linked_into '*'); do
  for text in $(texts_of "$library"); do
    case "$text" in doc:*) text=debian-copyright ;; esac
    runtime_texts+=("LICENSES\\$library\\${text#*:}.txt")
  done
done
notices=$(paragraph "  " "  " "Every game made with the engineers passes on the notices of the runtimes that \
every one of our binaries holds (mingw-w64's, whose gdtoa and printf code ask for their notice in the \
documentation, and GCC's), whichever engineers it uses: put $(joined "${runtime_texts[@]}") with the game's \
documentation, or their text in it.")
sndfile_beside=$(paragraph "  " "  " "Putting libsndfile-1.dll beside the built game's executable is yours to do, \
in every folder the game is built into and in its installer: it is not an extension, so the application does not \
copy it with the engineers. Without it Windows cannot load $(joined "${needs_sndfile[@]}"), which imports it: the \
application cannot load that extension though its .mfx file is in place (Windows' error 126, \"The specified \
module could not be found\", is about the DLL it imports), and the game's objects of that engineer do not work. \
vekhost.exe, which needs the DLL too, does not start without it.")
formats=$(python3 "$tools" formats README.md "${engineer_files[@]}") || problem "no formats for INSTALL.txt (above)"
file_types=$(paragraph "  " "  " "The audio core gives a sound to the engineer that has the file's type among its \
file types (the one that took it last, where two have): a new object has the types above. Add a type in the \
engineer's file-type dialog, or with the action \"Set Engineer Filetypes\", for example \".wav .aiff .flac .ogg \
.opus .mp3\" for Advanced Sound; MP3, Ogg Vorbis, Opus and FLAC play only once their type is added. A .wav that \
PCM WAVE refuses (float, mu-law, 24-bit in the extensible layout) plays through Advanced Sound once PCM WAVE no \
longer has \".wav\", or when cached with a mask; \"vekhost.exe check\" says which, file by file.")
materials=$(paragraph "  " "  " "$sbom lists, in SPDX 2.3 JSON, every binary here with its SHA-256 sum and \
what is inside it: the source packages of the libraries in libsndfile-1.dll (versions, licences, the SHA-256 of \
each .dsc) with the upstream fixes that our patches carry (their commits and CVEs), and the runtimes of GCC and \
mingw-w64 linked into every binary.")
debugged=$(paragraph "  " "  " "for $(joined "${program_names[@]//\//\\}").")
sed 's/$/\r/' >"$stage/INSTALL.txt" <<EOF
Vek engineers $version for Windows (32-bit)

Installing
$installing
$closing
  The libraries run on $windows and later.

What a game made with them carries
  A game that uses the engineers carries, as the application builds it:
$carried
  VekEdit.dll is for the editor only; a game does not need it.
$sndfile_beside

What a game passes on
$notices
  libsndfile-1.dll holds libsndfile, mpg123 and LAME, which are under the
  LGPL. A game that ships it must pass on their licences and let its
  players have the sources: give LICENSES and SOURCES of this release with
  the game (or a written offer of SOURCES, valid for at least three years),
  and let them replace libsndfile-1.dll with one they build themselves.

Which formats each engineer plays
$formats
$file_types

Checking your sounds
  "vekhost.exe check SOUND..." says which engineer the game uses for each
  sound and whether it plays it, and what to change where it would not (a
  file type to add, or another way to cache it). SOUND is a file, a folder
  (its sound files and those of its subfolders; --no-recurse for the top
  only) or a wildcard such as *.wav or sounds\\*. You can also drop sound
  files or folders onto vekhost.exe; the window stays open until you press
  Enter. With several files, a summary at the end groups them by what to
  change; --brief shows only the files that need a change, and the summary.
  Exit status: 0 every file plays as set up; 3 all play, but some are cut
  short (they hold less sound than their headers claim); 1 something to
  change, a file that cannot be read, or a folder or wildcard with no sound
  file; 2 a command line vekhost does not take.
  "vekhost.exe info", or opening vekhost.exe, lists the plug-ins. It reads
  the plug-ins in the Extensions folder beside it, from whichever folder it
  is run; --extensions DIR names another. "vekhost.exe --help" says more.
  It needs a processor with SSE2 (a Pentium 4 or later) and says so on one
  without; the plug-ins run on any.

Hearing the engineers
  vekhost.exe also plays the part of the application and its audio core:
  "vekhost.exe render SCENE -o OUT.wav" runs a scene, a text file of what
  a game does and when, through the engineers into a wave file. SCENES.txt
  describes scenes; demo\\demo.scene is the demo. Its sounds are made by
  vekhost-sounds.exe; in a command prompt in this folder:
    vekhost-sounds.exe demo
    vekhost.exe render demo\\demo.scene -o demo.wav

Checking the files
  SHA256SUMS holds the SHA-256 sum of every other file. In a command prompt
  in this folder, this one command checks them all and names any that
  differ (Windows PowerShell 2.0 or later, as Windows 7 has):
    powershell -NoProfile -Command "\$bad = 0; foreach (\$line in Get-Content SHA256SUMS) { \$sum, \$file = \$line -split '  ', 2; \$hash = -join ([Security.Cryptography.SHA256]::Create().ComputeHash([IO.File]::ReadAllBytes((Join-Path \$PWD \$file))) | ForEach-Object { \$_.ToString('x2') }); if (\$hash -ne \$sum) { 'FAILED ' + \$file; \$bad = 1 } }; if (\$bad -eq 0) { 'All files match.' }"
  On Linux, "sha256sum -c SHA256SUMS" does the same.

Licences and sources
  LICENSES holds, one folder per library, the licence texts of everything
  inside the binaries: libsndfile ($(licence_in_words "${terms[libsndfile]}"); its ALAC decoder
  under the Apache License 2.0), mpg123 ($(licence_in_words "${terms[mpg123]}")), LAME
  ($(licence_in_words "${terms[lame]}")), FLAC, libogg, libvorbis and Opus (BSD-style), and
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
  To read a crash report, unpack it over this folder: its top folder is
  this one's, $name, so each debug file lands
  beside its binary. DEBUGGING.txt shows, with an example, how to go from
  a binary and an offset in a crash report to a function and a line.
EOF

# Every file the manifest names is here, and nothing else at the top.
while read -r made; do
  made=${made//\$NAME/$name}
  [ -f "$stage/$made" ] || [ "$made" = SHA256SUMS ] || problem "the manifest's $made was not made"
done < <(entries made)

[ $problems = 0 ] || { echo "make-release: no release made" >&2; exit 1; }

(cd "$stage" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort |
   xargs -d '\n' sha256sum >SHA256SUMS)

# One zip per folder: entries sorted, dated SOURCE_DATE_EPOCH, regular files;
# both with the top folder $name.
python3 "$tools" zip "${SOURCE_DATE_EPOCH:-315532800}" "$stage" "$release/$name.zip" "$debug" "$release/$name-debug.zip"
echo "release: $release/$name.zip ($(stat -c %s "$release/$name.zip") bytes, $windows and later)"
echo "release: $release/$name-debug.zip ($(stat -c %s "$release/$name-debug.zip") bytes)"
sha256sum "$release/$name.zip" "$release/$name-debug.zip"
