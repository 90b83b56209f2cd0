#!/usr/bin/env bash
# The main job: vekhost renders the demo scene through the engineers into
# out/demo.wav and out/demo.png, after listing the plug-ins and checking the
# demo's sounds. VEK_DEMO_TARGET picks the build of vekhost that runs:
#   host  - the 64-bit Linux vekhost, against build/host/dist (the default)
#   win32 - the Windows vekhost under Wine, against dist/, writing into
#           out/win32/ (`make demo-win32` runs it in the guest)
# Nothing is built here; `make demo` builds first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
export VEK_WINE_DLL_PATH="$here/dist"

target=${VEK_DEMO_TARGET:-host}
run=()
suffix=""
out=out
case "$target" in
  win32)
    bin=build/win32/tools/vekhost
    extensions=dist/Extensions
    suffix=.exe
    run=(scripts/wine-run.sh)
    out=out/win32
    ;;
  host)
    bin=build/host/tools/vekhost
    extensions=build/host/dist/Extensions
    ;;
  *)
    echo "VEK_DEMO_TARGET must be win32 or host" >&2
    exit 2
    ;;
esac

for tool in vekhost vekhost-sounds; do
  if [ ! -f "$bin/$tool$suffix" ]; then
    echo "demo: $bin/$tool$suffix is not built (make demo builds it)" >&2
    exit 1
  fi
done

vekhost() { "${run[@]}" "$bin/vekhost$suffix" "$@" </dev/null; }

mkdir -p "$out/demo"
# The host's tree also builds engineers that only the tests use
# (engineers-tests-only.txt, cmake/Engineer.cmake): the demo shows the
# engineers that ship, each linked from where the build laid it out.
if [ "$target" = host ]; then
  shipped=$out/demo/Extensions
  rm -rf "$shipped"
  mkdir -p "$shipped"
  for library in "$extensions"/*.mfx; do
    grep -qxF "$(basename "$library")" build/host/engineers-tests-only.txt ||
      ln -s "$here/$library" "$shipped/"
  done
  extensions=$shipped
fi
cp tools/vekhost/demo/demo.scene "$out/demo/demo.scene"
"${run[@]}" "$bin/vekhost-sounds$suffix" "$out/demo" </dev/null

echo "== the plug-ins"
vekhost info --extensions "$extensions"
echo
echo "== which engineer plays each demo sound"
# A sound that no engineer plays is shown, not fatal: the render says the rest.
sounds=(drum.wav tone.aiff blip8.wav hat24.wav tagged.wav)
vekhost check "${sounds[@]/#/$out/demo/}" \
  --extensions "$extensions" || true
echo
echo "== the demo scene"
vekhost render "$out/demo/demo.scene" -o "$out/demo.wav" --png "$out/demo.png" --extensions "$extensions"
if [ "$target" = host ]; then
  echo
  echo "The same through the real Windows libraries, under Wine in a guest: make demo-win32. Every suite of every build: make test."
fi
