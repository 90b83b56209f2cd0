#!/usr/bin/env bash
# Configures a build tree from its preset (CMakePresets.json):
#   scripts/configure.sh PRESET [CMAKE OPTION]...
# A tree configured while the presets named another generator holds that
# generator's cache, which CMake refuses to reuse: the cache goes and the
# tree is configured anew (and then built anew), so that a build/ folder
# made by an older checkout keeps working.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
preset=$1
tree=build/$preset
generator=$(python3 -c 'import json, sys
presets = json.load(open("CMakePresets.json"))["configurePresets"]
print(next(p["generator"] for p in presets if p["name"] == "tree"))')
if [ -f "$tree/CMakeCache.txt" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$tree/CMakeCache.txt"; then
  echo "$tree was configured for another generator than $generator: it is configured anew" >&2
  rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
fi
exec cmake --preset "$@"
