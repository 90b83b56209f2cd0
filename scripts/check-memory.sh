#!/usr/bin/env bash
# valgrind's memcheck over the host's whole life cycle, on the memcheck build
# (build/memcheck: gcc, optimised with debug information, no sanitizers):
#   - vekhost renders tests/memcheck/lifecycle.scene: the application starts,
#     objects are made from stored data, every action and expression of both
#     engineers runs (refusals included), frames end, the end cuts what plays,
#     the application ends and the libraries are unloaded;
#   - vekhost check over the demo's sounds, the compressed fixtures and
#     damaged files; vekhost info;
#   - every test of the memcheck build (CTest's memcheck mode): the module
#     tests, whose host and core stand-ins load the built libraries by file
#     name as the host does, the engineers' and the editor library's suites,
#     vekhost's, and the fuzz targets' saved corpora.
# Each run must end with no invalid read or write, no use of an undefined
# value, and no block definitely or indirectly lost; the suppressions
# (tests/memcheck/valgrind.supp) each say why they are there. valgrind's
# report of each run is in build/memcheck/logs/.
#
#   scripts/check-memory.sh
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=build/memcheck
run=$build/run
logs=$build/logs
rm -rf "${run:?}" "${logs:?}"
mkdir -p "$run" "$logs"
status=0

# The scene's sounds, made natively: they are inputs, not what is checked.
"$build/tools/vekhost/vekhost-sounds" "$run/" >/dev/null &&
  "$build/testing/vek-codec-fixtures" "$run" &&
  head -c 44 "$run/drum.wav" >"$run/header-only.wav" &&
  head -c 30 "$run/drum.wav" >"$run/cut-header.wav" &&
  { printf 'fLaC'; head -c 3000 "$run/tone.aiff" | tail -c 2000; } >"$run/noise.flac" &&
  cp tests/memcheck/lifecycle.scene "$run/" ||
  { echo "check-memory: the sounds could not be made"; exit 1; }

memory_error=99
options=(--error-exitcode=$memory_error --leak-check=full --show-leak-kinds=definite,indirect
         --errors-for-leak-kinds=definite,indirect --num-callers=40)
memcheck() {
  local name=$1 expected=$2
  shift 2
  valgrind --tool=memcheck "${options[@]}" --suppressions=tests/memcheck/valgrind.supp \
    --log-file="$logs/$name.log" "$@" >"$logs/$name.out" 2>&1
  local rc=$?
  local summary
  summary=$(sed -n 's/^==[0-9]*== ERROR SUMMARY: //p' "$logs/$name.log" | tail -1)
  if [ $rc -eq $memory_error ]; then
    echo "$name: FAILED, memory errors ($summary); see $logs/$name.log"
    status=1
  elif [[ " $expected " != *" $rc "* ]]; then
    echo "$name: FAILED, exit status $rc where $expected was expected; see $logs/$name.out"
    status=1
  else
    echo "$name: $summary; $(grep -E 'definitely lost:|indirectly lost:|All heap blocks were freed' "$logs/$name.log" |
      sed 's/^==[0-9]*== *//' | tr -s ' ' | paste -sd ';' -)"
  fi
}

extensions=$build/dist/Extensions
sounds=$(cd "$run" && ls ./*.wav ./*.aiff ./*.flac ./*.ogg ./*.opus ./*.mp3 | sed "s#^\./#$run/#")
echo "== valgrind memcheck (build/memcheck)"
memcheck render 0 "$build/tools/vekhost/vekhost" render "$run/lifecycle.scene" -o "$run/lifecycle.wav" \
  --png "$run/lifecycle.png" --decks 4 --extensions "$extensions"
# Some of the damaged files play through no engineer: check then answers 1.
# shellcheck disable=SC2086
memcheck check "0 1" "$build/tools/vekhost/vekhost" check $sounds --extensions "$extensions"
memcheck info 0 "$build/tools/vekhost/vekhost" info --extensions "$extensions"

# The render must have done what the scene asks: run every line to its end.
if ! grep -q '^vekhost: rendered ' "$logs/render.out"; then
  echo "render: the scene was not rendered; see $logs/render.out"
  status=1
fi

# Every test under valgrind, as CTest runs it (with each test's environment);
# a memory error fails the test through valgrind's exit status. CTest's
# memcheck mode asks for a dashboard configuration that this project has no
# use for, and says so.
echo "== the test suite under valgrind memcheck"
ctest --test-dir "$build" -T memcheck -j "$(nproc)" --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=${options[*]}" \
  --overwrite MemoryCheckSuppressionFile="$here/tests/memcheck/valgrind.supp" >"$logs/ctest.out" 2>&1 || status=1
grep -v -e 'DartConfiguration.tcl' -e '^ *Site: *$' -e '^ *Build name: ' "$logs/ctest.out"
exit $status
