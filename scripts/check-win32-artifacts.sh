#!/usr/bin/env bash
# Checks the Windows deliverables as they lie in dist/ (and the programs
# named after it, vekhost.exe of the release): each library's export names
# are undecorated, and it imports only system DLLs (and, for the Advanced
# Sound engineer, libsndfile-1.dll) - no mingw runtime DLL; every function any
# of them imports is in scripts/win32-imports.txt, and the PE headers of each
# name as the oldest Windows they run on the newest Windows of those imports.
# Our libraries export exactly what the host and the tools call: each
# engineer framework/EngineerExports.txt, VekEdit.dll its three functions.
# The engineers are those of the build's list (engineers.txt in the build
# folder, made by cmake/Engineer.cmake), each with the shipped DLLs it may
# import.
#   check-win32-artifacts.sh DIST ENGINEER_LIST [PROGRAM]...
set -uo pipefail
usage="usage: check-win32-artifacts.sh DIST ENGINEER_LIST [PROGRAM]..."
dist=${1:?$usage}
engineer_list=${2:?$usage}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
objdump=i686-w64-mingw32-objdump
fail=0
known_imports=$(grep -v '^#' "$here/win32-imports.txt" | awk 'NF == 3 {print $1, $2, $3}')
oldest_windows=$(awk '{print $3}' <<<"$known_imports" | sort -t. -k1,1n -k2,2n | tail -n 1)

# The functions a binary imports, known, and the Windows its headers require.
# One awk over the dump and the list (a binary imports hundreds of functions,
# and a process per function made this check take many seconds).
check_windows() {
  local file=$1 dump=$2 name unknown
  name=$(basename "$file")
  # Imports from system DLLs that the list lacks (libsndfile-1.dll is ours).
  # The pattern goes through the environment: awk -v would take its "\." for an escape.
  unknown=$(system_dll=$system_dll awk '
    BEGIN { system_dll = tolower(ENVIRON["system_dll"]) }
    FNR == NR { if (NF == 3) known[tolower($1 " " $2)] = 1; next }
    /DLL Name:/ { dll = $3 }
    /^\t[0-9a-f]+\t +[0-9]+  [A-Za-z_]/ {
      if (tolower(dll) ~ system_dll && !(tolower(dll " " $3) in known)) print dll, $3
    }' <(printf '%s\n' "$known_imports") - <<<"$dump")
  while read -r dll function; do
    [ -n "$function" ] || continue
    echo "$name: imports $dll $function, which scripts/win32-imports.txt does not list"; fail=1
  done <<<"$unknown"
  local os subsystem
  os=$(awk '/^MajorOSystemVersion/ {major = $2} /^MinorOSystemVersion/ {print major "." $2}' <<<"$dump")
  subsystem=$(awk '/^MajorSubsystemVersion/ {major = $2} /^MinorSubsystemVersion/ {print major "." $2}' <<<"$dump")
  if [ "$os" != "$oldest_windows" ] || [ "$subsystem" != "$oldest_windows" ]; then
    echo "$name: its headers require Windows $os (subsystem $subsystem), its imports $oldest_windows"; fail=1
  fi
}
system_dll='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|ADVAPI32|SHELL32|SHLWAPI|OLE32|OLEAUT32|msvcrt|WINMM|VERSION|api-ms-win-[a-z0-9-]+)\.dll$'

# check_library FILE EXTRA_IMPORTS [=] EXPORT...: with "=", exactly those exports.
check_library() {
  local file=$1 extra_imports=$2 exact=0
  shift 2
  [ "${1:-}" = "=" ] && { exact=1; shift; }
  local wanted_exports=("$@")
  if [ ! -f "$file" ]; then echo "missing: $file"; fail=1; return; fi
  local dump
  dump=$($objdump -p "$file")
  local imports
  imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
  while read -r dll; do
    [ -z "$dll" ] && continue
    if ! grep -Eiq "$system_dll" <<<"$dll" && ! grep -Eiq "^($extra_imports)$" <<<"$dll"; then
      echo "$(basename "$file"): unexpected import $dll"; fail=1
    fi
  done <<<"$imports"
  local exports
  exports=$(awk '/Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF} on && /^[ \t]*$/ {exit}' <<<"$dump")
  if grep -q '@' <<<"$exports"; then
    echo "$(basename "$file"): decorated export names:"; grep '@' <<<"$exports" | head -5; fail=1
  fi
  check_windows "$file" "$dump"
  local missing
  missing=$(grep -vxF -f <(printf '%s\n' "$exports") <(printf '%s\n' "${wanted_exports[@]}"))
  for name in $missing; do echo "$(basename "$file"): export $name missing"; fail=1; done
  if [ $exact = 1 ]; then
    local extra
    extra=$(grep -vxF -f <(printf '%s\n' "${wanted_exports[@]}") <<<"$exports" | tr '\n' ' ')
    [ -z "$extra" ] || { echo "$(basename "$file"): exports what nothing calls: $extra"; fail=1; }
  fi
  echo "$(basename "$file"): $(wc -l <<<"$exports") exports; imports: $(tr '\n' ' ' <<<"$imports")"
}

mapfile -t engineer_exports < <(awk '/^[A-Za-z]/ {print $1}' "$here/../framework/EngineerExports.txt")
[ -s "$engineer_list" ] || { echo "missing: the build's list of engineers $engineer_list"; exit 1; }
while read -r file _identifier _kind imports _description; do
  [ "$imports" = - ] && imports=""
  check_library "$dist/Extensions/$file" "$(sed 's/\./\\./g; s/,/|/g' <<<"$imports")" = "${engineer_exports[@]}"
done <"$engineer_list"
check_library "$dist/libsndfile-1.dll" "" sf_open sf_read_short sf_seek sf_close
if [ -f "$dist/VekEdit.dll" ]; then
  check_library "$dist/VekEdit.dll" "" = getVekEdit freeVekEdit DllMain
fi
for program in "$@"; do
  if [ ! -f "$program" ]; then echo "missing: $program"; fail=1; continue; fi
  check_windows "$program" "$($objdump -p "$program")"
  echo "$(basename "$program"): runs on Windows $oldest_windows and later"
done
exit $fail
