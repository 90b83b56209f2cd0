#!/usr/bin/env bash
# Runs the test suites: native (ASan/UBSan) here, and win32 in the guest
# (scripts/guest/), where Wine runs the Windows programs on the real dist/.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
targets=${1:-native win32}
status=0

# LeakSanitizer cannot run under the 32-bit emulator some machines need.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

run_native() {
  ctest --test-dir build/native --output-on-failure || status=1
}

# The Linux build renders the demo scene from sounds it makes; the guest
# renders the same scene from the same sounds through the win32 vekhost and
# DLLs, and the two renders must be equal sample for sample. The Linux build
# also makes the codec fixtures with its decodes of them, which the win32
# suite's decodes are compared with (codecs/).
compare=build/compare
prepare_comparison() {
  local native=build/native
  rm -rf "$compare"
  mkdir -p "$compare/codecs"
  cp tools/vekhost/demo/demo.scene "$compare/"
  "$native/tools/vekhost/vekhost-sounds" "$compare" >/dev/null &&
    "$native/tools/vekhost/vekhost" render "$compare/demo.scene" -o "$compare/linux.wav" \
      --extensions "$native/dist/Extensions" >/dev/null &&
    "$native/testing/vek-codec-fixtures" "$compare/codecs"
}

run_win32() {
  # The deliverables as files, here.
  ctest --test-dir build/win32 --output-on-failure -LE wine || status=1
  local scene=""
  if prepare_comparison; then scene=$compare; else
    echo "the Linux build could not make the demo render and the codec fixtures for the comparisons"; status=1
  fi
  # Everything that runs under Wine, in one boot of the guest, which sees the
  # project's copy at the project's own path.
  scripts/guest/run.sh --name win32 --timeout 3000 ${scene:+--in "$scene" --back "$scene/win32.wav"} \
    --back build/win32/tests/screenshots -- \
    env ${scene:+VEK_CODEC_REFERENCE="$here/$scene/codecs"} scripts/guest/win32-suite.sh $scene || status=1
  if [ -n "$scene" ]; then
    echo "== the demo scene: the win32 render against the Linux render"
    python3 scripts/compare-renders.py "$scene/linux.wav" "$scene/win32.wav" || status=1
  fi
}

for t in $targets; do
  echo "== $t tests"
  "run_$t"
done
exit $status
