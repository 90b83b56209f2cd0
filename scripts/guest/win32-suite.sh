#!/usr/bin/env bash
# Runs inside the guest (run.sh), in its copy of the project: every win32
# test that runs under Wine, then, when a folder with a scene is given, that
# scene rendered by the win32 vekhost into <folder>/win32.wav, for comparing
# with the Linux build's render of the same sounds.
#   win32-suite.sh [SCENE_FOLDER]
set -uo pipefail
status=0
ctest --test-dir build/win32 -L wine --output-on-failure || status=1

if [ -n "${1:-}" ]; then
  echo "== the demo scene through the win32 vekhost"
  VEK_WINE_DLL_PATH=$PWD/dist scripts/wine-run.sh build/win32/tools/vekhost/vekhost.exe render "$1/demo.scene" -o "$1/win32.wav" \
    --extensions dist/Extensions </dev/null || status=1
fi
exit $status
