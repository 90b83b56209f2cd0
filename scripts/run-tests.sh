#!/usr/bin/env bash
# Runs the test suites: host (64-bit Linux, ASan/UBSan/LeakSanitizer, then
# valgrind's memcheck on the memcheck build: scripts/check-memory.sh, then the
# two-thread test under ThreadSanitizer on the tsan build) and
# linux32 (32-bit Linux, ASan/UBSan, natively or under qemu-user through
# scripts/i386-run.sh) here, and win32 in the guest (scripts/guest/), where
# Wine runs the Windows programs on the real dist/ and the release's zip.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
targets=${1:-host linux32 win32}
status=0

. "$here/scripts/i386-emulation.sh"

run_host() {
  ctest --test-dir build/host --output-on-failure || status=1
  # valgrind's memcheck over the host's life cycle and the suite, on the
  # build without sanitizers (build/memcheck).
  bash scripts/check-memory.sh || status=1
  # The host's thread against the core's under ThreadSanitizer (build/tsan
  # builds only this test and what it loads).
  ctest --test-dir build/tsan -L threads --output-on-failure || status=1
}

run_linux32() {
  # CTest runs every program through scripts/i386-run.sh (the build's
  # emulator), which takes the native or the emulated path.
  if i386_emulated; then
    echo "NOTE: 32-bit programs run under qemu's user-mode emulator here (3 GB address space, LeakSanitizer off)."
  else
    echo "NOTE: 32-bit programs run natively here; VEK_I386=emulated runs them under qemu's user-mode emulator."
  fi
  ctest --test-dir build/linux32 --output-on-failure || status=1
}

# The demo scene rendered from the same sounds by every build must come out
# the same sample for sample: the 64-bit Linux build makes the sounds and
# renders them, the 32-bit one renders them too, and the guest renders them
# through the win32 vekhost and DLLs. The 64-bit Linux build also makes the
# codec fixtures with its decodes of them, which the win32 suite's decodes
# are compared with (codecs/).
compare=build/compare
# render_linux BUILD [LAUNCHER]
render_linux() {
  local build=$1; shift
  "$@" "$build/tools/vekhost/vekhost" render \
    "$compare/demo.scene" -o "$compare/$(basename "$build").wav" --extensions "$build/dist/Extensions" >/dev/null
}
prepare_comparison() {
  rm -rf "$compare"
  mkdir -p "$compare/codecs"
  cp tools/vekhost/demo/demo.scene "$compare/"
  build/host/tools/vekhost/vekhost-sounds "$compare" >/dev/null &&
    render_linux build/host && render_linux build/linux32 scripts/i386-run.sh &&
    build/host/testing/vek-codec-fixtures "$compare/codecs"
}

run_win32() {
  # The deliverables as files, here.
  ctest --test-dir build/win32 --output-on-failure -LE wine || status=1
  local scene=""
  if prepare_comparison; then scene=$compare; else
    echo "the Linux builds could not make the demo renders and the codec fixtures for the comparisons"; status=1
  fi
  # Everything that runs under Wine, in one boot of the guest, which sees the
  # project's copy at the project's own path, with the fuzz targets' saved
  # corpora that the suite replays.
  # The release's zip (make release), installed in the guest as a game
  # author installs it.
  local zip
  zip=$(ls out/release/vek-engineers-*-win32.zip 2>/dev/null | head -n 1)
  [ -n "$zip" ] || { echo "no release zip in out/release (make release makes it)"; status=1; }
  scripts/guest/run.sh --name win32 --timeout 3000 --in tests/fuzz/corpus ${zip:+--in "$zip"} \
    ${scene:+--in "$scene" --back "$scene/win32.wav"} ${scene:+${zip:+--back "$scene/release.wav"}} \
    --back build/win32/tests/screenshots -- \
    env ${scene:+VEK_CODEC_REFERENCE="$here/$scene/codecs"} scripts/guest/win32-suite.sh $scene $zip || status=1
  if [ -n "$scene" ]; then
    echo "== the demo scene: the 32-bit Linux, the win32 and the installed release's renders against the 64-bit Linux render"
    for other in linux32 win32 ${zip:+release}; do
      printf '%s: ' "$other"
      python3 scripts/compare-renders.py "$scene/host.wav" "$scene/$other.wav" || status=1
    done
  fi
}

for t in $targets; do
  echo "== $t tests"
  "run_$t"
done
exit $status
