#!/usr/bin/env bash
# Runs inside the guest (run.sh), in its copy of the project: every win32
# test that runs under Wine, then, when a folder with a scene is given, that
# scene rendered by the win32 vekhost into <folder>/win32.wav, for comparing
# with the Linux build's render of the same sounds; then, when the release's
# zip is given, the release installed as a game author installs it and its
# own vekhost.exe run from there, rendering into <folder>/release.wav.
#   win32-suite.sh [SCENE_FOLDER [RELEASE_ZIP]]
set -uo pipefail
status=0
ctest --test-dir build/win32 -L wine --output-on-failure || status=1

if [ -n "${1:-}" ]; then
  echo "== the demo scene through the win32 vekhost"
  VEK_WINE_DLL_PATH=$PWD/dist scripts/wine-run.sh build/win32/tools/vekhost/vekhost.exe render "$1/demo.scene" -o "$1/win32.wav" \
    --extensions dist/Extensions </dev/null || status=1
fi

# The zip unpacked into a folder of its own: the folder of the host's
# executable, with the two DLLs and vekhost.exe, and its Extensions folder.
install_release() {
  local scene=$1 zip=$2 unpacked=/tmp/release
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  busybox unzip -q "$zip" -d "$unpacked" || { echo "the release's zip does not unpack"; return 1; }
  local folder
  folder=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  cd "$folder" || return 1
  sha256sum -c --quiet SHA256SUMS || { echo "the release's files do not match its SHA256SUMS"; return 1; }
  local info
  info=$(VEK_WINE_DLL_PATH= "$OLDPWD/scripts/wine-run.sh" vekhost.exe info --extensions Extensions </dev/null) || return 1
  echo "$info"
  for engineer in "PCM WAVE" "Advanced Sound"; do
    grep -q "$engineer" <<<"$info" || { echo "vekhost.exe info of the release lists no $engineer"; return 1; }
  done
  VEK_WINE_DLL_PATH= "$OLDPWD/scripts/wine-run.sh" vekhost.exe check "$scene/drum.wav" "$scene/tone.aiff" \
    "$scene/blip8.wav" --extensions Extensions </dev/null || { echo "vekhost.exe check of the release fails"; return 1; }
  VEK_WINE_DLL_PATH= "$OLDPWD/scripts/wine-run.sh" vekhost.exe render "$scene/demo.scene" -o "$scene/release.wav" \
    --extensions Extensions </dev/null >/dev/null || { echo "vekhost.exe render of the release fails"; return 1; }
}
if [ -n "${2:-}" ]; then
  echo "== the release installed from $(basename "$2"), its vekhost.exe run from there"
  (install_release "$PWD/$1" "$PWD/$2") || status=1
fi
exit $status
