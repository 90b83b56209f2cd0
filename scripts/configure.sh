#!/usr/bin/env bash
# Configures a build tree from its preset (CMakePresets.json):
#   scripts/configure.sh PRESET [CMAKE OPTION]...
# A tree configured while the presets named another generator holds that
# generator's cache, which CMake refuses to reuse: the cache goes and the
# tree is configured anew (and then built anew), so that a build/ folder
# made by an older checkout keeps working.
# The configure's warnings are kept in build/PRESET/configure-warnings.txt
# (empty when it gave none), which `make test` shows at its end, where a
# warning cannot scroll away unread; the tree is named in the run's list,
# $VEK_CONFIGURED_TREES, when make test gives one.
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
mkdir -p "$tree"
stderr_log=$tree/configure-stderr.log
status=0
# What CMake says on standard error goes there as it comes, and to the log.
{ cmake --preset "$@" 2>&1 1>&3 3>&- | tee "$stderr_log" >&2; } 3>&1 || status=$?
# A warning is its heading and the lines that go on from it: indented or
# empty, its call stack, CMake's note for developers.
awk '/^CMake (Deprecation )?Warning/ { on = 1; print; next }
     on && (/^$/ || /^[ \t]/ || /^Call Stack/ || /^This warning is for project developers/) { print; next }
     { on = 0 }' "$stderr_log" >"$tree/configure-warnings.txt"
# Within make test, the run's list of the trees it configured.
[ -z "${VEK_CONFIGURED_TREES:-}" ] || echo "$preset" >>"$VEK_CONFIGURED_TREES"
exit $status
