#!/usr/bin/env bash
# Checks that the C++ lines a change adds or alters are laid out as
# .clang-format says, and prints the layout it wants where they are not.
# Lines the change does not touch are left as they are.
#   format-check.sh [BASE]   BASE: where the change starts (default: where
#                            this branch left main, or the last commit)
set -euo pipefail
cd "$(dirname "$0")/.."
format=git-clang-format-14
command -v "$format" >/dev/null || { echo "format-check: $format not found (make setup installs it)" >&2; exit 2; }
base=${1:-$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD~)}
[ "$(git rev-parse HEAD)" = "$(git rev-parse "$base")" ] && base=HEAD
out=$("$format" --binary clang-format-14 --diff "$base" -- '*.cpp' '*.h' '*.c' 2>&1) || true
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
