#!/usr/bin/env bash
# Runs inside the guest (run.sh), in its copy of the project: every win32
# test that runs under Wine, then, when a folder with a scene is given, that
# scene rendered by the win32 vekhost into <folder>/win32.wav, for comparing
# with the Linux build's render of the same sounds; then, when the release's
# zip is given, the release installed as a game author installs it and its
# own vekhost.exe run by its full path from another folder: info, check of
# the cases a game author meets, each with its exit status, and the
# release's own demo scene, its sounds made by its own vekhost-sounds.exe,
# rendered from the unpacked folder into <folder>/release.wav (the same
# sounds and scene as the Linux render it is compared with).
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
# vekhost.exe is run as a game author runs it: by its full path, from
# another folder, finding the plug-ins beside itself.
install_release() {
  local scene=$1 zip=$2 project=$PWD unpacked=/tmp/release elsewhere=/tmp/elsewhere
  rm -rf "$unpacked" "$elsewhere"
  mkdir -p "$unpacked" "$elsewhere"
  busybox unzip -q "$zip" -d "$unpacked" || { echo "the release's zip does not unpack"; return 1; }
  local folder
  folder=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  (cd "$folder" && sha256sum -c --quiet SHA256SUMS) || { echo "the release's files do not match its SHA256SUMS"; return 1; }
  local exe=$folder/vekhost.exe
  cd "$elsewhere" || return 1
  # expect STATUS NAME ARG...: vekhost.exe's output kept in NAME.out.
  expect() {
    local status=$1 what=$2 got
    shift 2
    VEK_WINE_DLL_PATH= "$project/scripts/wine-run.sh" "$exe" "$@" </dev/null >"$what.out" 2>&1
    got=$?
    echo "-- vekhost.exe $* (exit $got)"
    cat "$what.out"
    [ "$got" = "$status" ] || { echo "vekhost.exe $what: exit $got, not $status"; return 1; }
  }
  # What vekhost printed with each wrapped line whole again: a line indented
  # by four or more goes on the one before it (tests/vekhost/Fixtures.h's
  # Unwrapped), so that a phrase is found wherever a long path broke it. The
  # Windows program ends its lines with CR LF.
  unwrapped() {
    awk '{ sub(/\r$/, "") }
         NR > 1 && /^    +[^ ]/ && !/^ +caching on:/ { sub(/^ +/, ""); printf " %s", $0; next }
         { if (NR > 1) printf "\n"; printf "%s", $0 } END { printf "\n" }' "$1"
  }
  says() { unwrapped "$1.out" | grep -qF -- "$2" || { echo "vekhost.exe $1 does not say: $2"; return 1; }; }
  local ogg
  ogg=$(ls "$scene"/codecs/*.ogg 2>/dev/null | head -n 1)
  [ -n "$ogg" ] || { echo "no .ogg among the codec fixtures in $scene/codecs"; return 1; }
  cp "$scene/drum.wav" "$scene/café.wav"
  cp "$scene/drum.wav" "$scene/звук.wav"
  expect 0 no-arguments && says no-arguments "PCM WAVE" && says no-arguments "Advanced Sound" &&
    expect 0 check-demo check "$scene/drum.wav" "$scene/tone.aiff" "$scene/blip8.wav" &&
    says check-demo "verdict:" &&
    expect 1 check-ogg check "$ogg" && says check-ogg "add \".ogg\" to Advanced Sound's file types" &&
    expect 1 check-missing check "$scene/missing.wav" &&
    says check-missing "missing.wav: no such file" &&
    { [ "$(grep -c missing.wav check-missing.out)" = 1 ] || { echo "the missing file is named more than once"; false; }; } &&
    expect 1 check-unnameable check "$scene/звук.wav" &&
    says check-unnameable "звук.wav: this name cannot be passed to the" && says check-unnameable "rename the file" &&
    expect 0 check-latin check "$scene/café.wav" &&
    check_many "$scene" &&
    { iconv -f CP1252 -t UTF-8 check-latin.out | grep -qF "café.wav" || { echo "café.wav is not named in the code page"; false; }; } &&
    release_demo "$folder" "$scene/release.wav" || return 1
  rm -f "$scene/café.wav" "$scene/звук.wav"
}
# check over a folder, a cmd.exe wildcard that vekhost expands itself, and
# sounds dropped onto vekhost.exe (their paths alone), each with its
# summary and exit status; within install_release, whose expect it uses.
check_many() {
  mkdir -p sounds/more && cp "$1/drum.wav" "$1/tone.aiff" sounds/ && cp "$1/tagged.wav" sounds/more/ &&
    echo "no sound" >sounds/notes.txt || return 1
  expect 1 check-folder check sounds && says check-folder "checked 3 files: 2 play as set up" &&
    says check-folder "1 to take \".wav\" out of PCM WAVE's file types: sounds\\more\\tagged.wav" &&
    expect 0 check-wildcard check 'sounds\*.WAV' && says check-wildcard "the game plays it through PCM WAVE" &&
    expect 1 check-nothing check 'sounds\*.flac' && says check-nothing "matches no sound file" &&
    expect 1 check-drop "$PWD/sounds/drum.wav" "$PWD/sounds/more" && says check-drop "checked 2 files: 1 plays as set up"
}

# The demo as INSTALL.txt gives it, in a command prompt in the release's
# folder: vekhost-sounds.exe makes the sounds of demo\demo.scene, which
# vekhost.exe renders.
release_demo() {
  local folder=$1 out=$2 got
  (
    cd "$folder" || exit 1
    grep -qF 'vekhost.exe render demo\demo.scene -o demo.wav' INSTALL.txt ||
      { echo "INSTALL.txt does not give the demo's command"; exit 1; }
    VEK_WINE_DLL_PATH= "$project/scripts/wine-run.sh" vekhost-sounds.exe demo </dev/null || exit 1
    VEK_WINE_DLL_PATH= "$project/scripts/wine-run.sh" vekhost.exe render 'demo\demo.scene' -o demo.wav </dev/null
    got=$?
    echo "-- vekhost.exe render demo\demo.scene -o demo.wav, in the release's folder (exit $got)"
    [ "$got" = 0 ] && [ -s demo.wav ] || { echo "the release's demo does not render"; exit 1; }
    cp demo.wav "$out"
  )
}
if [ -n "${2:-}" ]; then
  echo "== the release installed from $(basename "$2"), its vekhost.exe run from there"
  (install_release "$PWD/$1" "$PWD/$2") || status=1
fi
exit $status
