#!/usr/bin/env bash
# The win32 suite, a part of `make test` (scripts/test-parts.txt): the
# deliverables as files here, then everything that runs under Wine in one
# boot of the guest, then the demo scene as the guest rendered it against the
# Linux renders. Needs the host, linux32, win32 builds, the release's zip and
# the guest's image. Its parts are added to the run's table when
# VEK_PARTS_FILE names it (scripts/run-tests.sh), else tabled at its end.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here" || exit 2
. "$here/scripts/parts.sh"
if [ -n "${VEK_PARTS_FILE:-}" ]; then
  parts_continue "$VEK_PARTS_FILE"
else
  parts_begin out/test-win32-parts.tsv
  trap parts_table EXIT
fi
status=0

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

# The deliverables as files, here.
part "win32: the files" ctest --test-dir build/win32 --output-on-failure -LE wine || status=1
scene=""
if part "win32: the Linux renders to compare with" prepare_comparison; then scene=$compare; else
  echo "the Linux builds could not make the demo renders and the codec fixtures for the comparisons"; status=1
fi
# Everything that runs under Wine, in one boot of the guest, which sees the
# project's copy at the project's own path, with the fuzz targets' saved
# corpora that the suite replays, and the release's zip (make release),
# installed in the guest as a game author installs it.
zip=$(ls out/release/vek-engineers-*-win32.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "no release zip in out/release (make release makes it)"; status=1; }
part "win32: under Wine in the guest" scripts/guest/run.sh --name win32 --timeout 3000 --in tests/fuzz/corpus --in build/shared/world-sounds ${zip:+--in "$zip"} \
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
exit $status
