#!/usr/bin/env bash
# Holds the C++ to the layout .clang-format gives (clang-format-14), and
# prints the layout it wants where the code is not so.
#   format-check.sh --all    every C++ file of the tree (tracked, or new and
#                            not ignored) at the formatter's fixed point; the
#                            files off it are listed with the layout wanted
#   format-check.sh --fix    lays every C++ file of the tree out so, in place
#   format-check.sh [BASE]   only the lines a change adds or alters; BASE:
#                            where the change starts (default: where this
#                            branch left main, or the last commit)
# Tables laid out by hand stand between `// clang-format off` and
# `// clang-format on`; the formatter leaves them as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
scratch=
trap '[ -z "$scratch" ] || rm -rf "$scratch"' EXIT
need() { command -v "$1" >/dev/null || { echo "format-check: $1 not found (make setup installs it)" >&2; exit 2; }; }

# The C++ files of the tree, each ended by a NUL: tracked ones still there
# and new ones git does not ignore.
cxx_files() {
  git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' |
    while IFS= read -r -d '' file; do [ -f "$file" ] && printf '%s\0' "$file"; done
}

# The files among those on stdin (NUL-ended) that the formatter would
# change, one a line: one run of the formatter over them all. A formatter
# that fails (an unreadable file, a broken .clang-format) stops the check.
files_off() {
  local said
  if ! said=$(xargs -0 -r "$formatter" --style=file --dry-run --ferror-limit=1 2>&1); then
    printf '%s\n' "$said" | grep -v 'code should be clang-formatted' >&2 || true
    echo "format-check: $formatter failed (above)" >&2
    exit 2
  fi
  printf '%s\n' "$said" |
    sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: warning: code should be clang-formatted \[-Wclang-format-violations\]$/\1/p' |
    sort -u
}

# Lays the files listed in OFF (one a line) out under the folder COPY, at
# the same paths: formatted again until they no longer change, which one
# pass almost always reaches.
lay_out() {
  local off=$1 copy=$2 file pass still
  while IFS= read -r file; do
    mkdir -p "$copy/$(dirname "$file")" && cp "$file" "$copy/$file" || return 1
  done <"$off"
  git ls-files -z -- .clang-format '*/.clang-format' | (cd "$copy" && xargs -0 -r -I{} cp "$OLDPWD/{}" "{}") || return 1
  for pass in 1 2 3 4; do
    tr '\n' '\0' <"$off" | (cd "$copy" && xargs -0 -r "$formatter" --style=file -i) || return 1
    still=$(tr '\n' '\0' <"$off" | (cd "$copy" && files_off)) || return 1
    [ -z "$still" ] && return 0
  done
  echo "format-check: no fixed point under $formatter for:" >&2
  echo "$still" >&2
  return 1
}

# The C++ files of the tree at the formatter's fixed point, or a list of
# those off it, each with the layout wanted.
check_all() {
  local file count off
  scratch=$(mktemp -d)
  cxx_files >"$scratch/files"
  count=$(tr -cd '\0' <"$scratch/files" | wc -c)
  files_off <"$scratch/files" >"$scratch/off"
  off=$(wc -l <"$scratch/off")
  if [ "$off" -eq 0 ]; then
    echo "format-check: all $count C++ files are laid out as .clang-format says"
    return 0
  fi
  lay_out "$scratch/off" "$scratch/wanted" || exit 2
  while IFS= read -r file; do
    diff -u --label "$file" --label "$file (as .clang-format lays it out)" "$file" "$scratch/wanted/$file" || true
  done <"$scratch/off"
  echo "format-check: $off of $count C++ files are not laid out as .clang-format says (the layout wanted is" \
    "above; bash scripts/format-check.sh --fix lays them out)" >&2
  exit 1
}

# Every C++ file of the tree brought to the formatter's fixed point.
fix_all() {
  local file
  scratch=$(mktemp -d)
  cxx_files | files_off >"$scratch/off"
  lay_out "$scratch/off" "$scratch/wanted" || exit 2
  while IFS= read -r file; do
    cat "$scratch/wanted/$file" >"$file"
    echo "format-check: laid out $file"
  done <"$scratch/off"
  echo "format-check: $(wc -l <"$scratch/off") C++ files laid out anew"
}

check_change() {
  local tool=git-clang-format-14 base out
  need "$tool"
  base=${1:-$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD~)}
  [ "$(git rev-parse HEAD)" = "$(git rev-parse "$base")" ] && base=HEAD
  out=$("$tool" --binary "$formatter" --diff "$base" -- '*.cpp' '*.h' '*.c' 2>&1) || true
  case "$out" in
    "" | "no modified files to format" | "clang-format did not modify any files")
      echo "format-check: the changed C++ lines since $(git rev-parse --short "$base") are laid out as .clang-format says"
      ;;
    *)
      echo "$out"
      echo "format-check: the lines above are not laid out as .clang-format says (git clang-format-14 $base lays them out)" >&2
      exit 1
      ;;
  esac
}

usage() { echo "usage: format-check.sh --all | --fix | [BASE]" >&2; exit 2; }
need "$formatter"
case "${1:-}" in
  --all) [ $# -eq 1 ] || usage; check_all ;;
  --fix) [ $# -eq 1 ] || usage; fix_all ;;
  -*) usage ;;
  *) [ $# -le 1 ] || usage; check_change "${1:-}" ;;
esac
