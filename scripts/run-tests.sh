#!/usr/bin/env bash
# Runs the test suites: host (64-bit Linux, ASan/UBSan/LeakSanitizer, then
# libsndfile's own tests on the patched library: scripts/check-libsndfile.sh,
# valgrind's memcheck on the memcheck build: scripts/check-memory.sh, then the
# two-thread test under ThreadSanitizer on the tsan build) and
# linux32 (32-bit Linux, ASan/UBSan, natively or under qemu-user through
# scripts/i386-run.sh) here, and win32 in the guest (scripts/guest/), where
# Wine runs the Windows programs on the real dist/ and the release's zip.
#   run-tests.sh [--build] [TARGET...]    (TARGET: host linux32 win32; all three unless given)
# --build (`make test`) first installs what the targets need and builds
# them, and builds the guest's image beside the builds. Every part prints its
# time and processor time as it ends; the run ends with a table of them all
# (scripts/parts.sh), kept in out/test-parts.tsv.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=0
if [ "${1:-}" = --build ]; then build=1; shift; fi
targets=${*:-host linux32 win32}
status=0

. "$here/scripts/i386-emulation.sh"
. "$here/scripts/parts.sh"
. "$here/scripts/huge-pages.sh"
parts_begin out/test-parts.tsv
huge_pages_begin

# The suites run their programs on every processor: a part that runs one
# program at a time leaves one idle whenever nothing runs beside it (below,
# the guest's suite keeps its own processor first).
processors=$(nproc)

run_host() {
  part "host: the suite (ASan/UBSan/LSan)" ctest --test-dir build/host -j "$processors" --output-on-failure || status=1
  # libsndfile's own tests (CMake's and its autotools script's) on the
  # patched 64-bit Linux library every Linux tree links, so that every patch
  # carried is held to upstream's tests (scripts/check-libsndfile.sh).
  part "host: libsndfile's own tests" bash scripts/check-libsndfile.sh --linux || status=1
  # valgrind's memcheck over the host's life cycle and the suite, on the
  # build without sanitizers (build/memcheck).
  part "host: valgrind's memcheck" bash scripts/check-memory.sh || status=1
  # The host's thread against the core's under ThreadSanitizer (build/tsan
  # builds only this test and what it loads).
  part "host: two threads under ThreadSanitizer" ctest --test-dir build/tsan -L threads --output-on-failure || status=1
}

run_linux32() {
  # CTest runs every program through scripts/i386-run.sh (the build's
  # emulator), which takes the native or the emulated path.
  if i386_emulated; then
    echo "NOTE: 32-bit programs run under qemu's user-mode emulator here (3 GB address space, LeakSanitizer off)."
  else
    echo "NOTE: 32-bit programs run natively here; VEK_I386=emulated runs them under qemu's user-mode emulator."
  fi
  part "linux32: the suite" ctest --test-dir build/linux32 -j "$processors" --output-on-failure || status=1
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

# run_win32 as a job of its own: its status is its exit code.
run_win32_alone() {
  run_win32
  return $status
}

run_win32() {
  # The deliverables as files, here.
  part "win32: the files" ctest --test-dir build/win32 --output-on-failure -LE wine || status=1
  local scene=""
  if part "win32: the Linux renders to compare with" prepare_comparison; then scene=$compare; else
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
  wait_for_guest_image || status=1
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
}

# Jobs beside the builds and the suites: the work that keeps one processor
# or none busy (the guest's image, made from packages; libsndfile-1.dll's
# codec libraries, mostly their configure scripts; the guest, which runs on
# one processor) runs beside work that keeps both busy. A job's output goes
# to out/NAME.log; its part is timed like the others.
declare -A jobs=()
start_job() {
  local name=$1 title=$2
  shift 2
  mkdir -p out
  echo "== $title: beside the rest (out/$name.log)"
  (part "$title (beside the rest)" "$@" >"out/$name.log" 2>&1) &
  jobs[$name]=$!
}
# Waits for the job; with --show, its output is shown whole, else only the
# end of it when it failed.
wait_for_job() {
  local show=0
  if [ "$1" = --show ]; then show=1; shift; fi
  local name=$1 pid=${jobs[$1]:-}
  [ -n "$pid" ] || return 0
  unset "jobs[$name]"
  local result=0
  wait "$pid" || result=$?
  if [ $show = 1 ]; then
    cat "out/$name.log"
  elif [ $result != 0 ]; then
    echo "== $name failed; the end of out/$name.log:"
    tail -n 40 "out/$name.log"
  fi
  return $result
}
# A run that stops early lets its jobs end first, so that none is left
# running.
finish() {
  local name
  for name in "${!jobs[@]}"; do
    echo "== waiting for $name to end (out/$name.log)"
    wait "${jobs[$name]}"
  done
  huge_pages_end
  parts_table
}
trap finish EXIT

wait_for_guest_image() {
  if [ -n "${jobs[guest-image]:-}" ]; then
    wait_for_job guest-image
  else
    part "win32: the guest's image" scripts/guest/build-image.sh
  fi
}

# The build targets a test target needs (the Makefile's), and the setup
# parts for what its suites run. The win32 suite compares the demo as the
# two Linux builds render it.
build_targets() {
  case "$1" in
    host) echo host memcheck tsan ;;
    linux32) echo linux32 ;;
    win32) echo host linux32 win32 release ;;
  esac
}
setup_parts() {
  case "$1" in
    host) echo host play tests ;;
    linux32) echo host linux32 tests ;;
    win32) echo host play linux32 win32 guest tests ;;
  esac
}
wants_win32=0
case " $targets " in *" win32 "*) wants_win32=1 ;; esac

if [ $build = 1 ]; then
  if [ $wants_win32 = 1 ]; then
    # The guest's image fetches and unpacks its own packages on one
    # processor: it starts as soon as its tools are in, beside the rest of
    # the set-up, which keeps one processor busy.
    part "setup: the guest's packages" bash scripts/setup.sh guest || exit 1
    start_job guest-image "win32: the guest's image" scripts/guest/build-image.sh
  fi
  # shellcheck disable=SC2046
  part "setup: packages" bash scripts/setup.sh $(for t in $targets; do setup_parts "$t"; done | tr ' ' '\n' | sort -u) ||
    exit 1
  if [ $wants_win32 = 1 ]; then
    # Configuring the win32 tree builds libsndfile-1.dll with its codecs.
    start_job win32-configure "win32: configure, libsndfile-1.dll" bash scripts/configure.sh win32
  fi
  builds=()
  for t in $targets; do builds+=($(build_targets "$t")); done
fi
# Builds those of TARGET... that the test targets need, in that order.
build_each() {
  local b
  [ $build = 1 ] || return 0
  for b in "$@"; do
    case " ${builds[*]} " in *" $b "*) ;; *) continue ;; esac
    # The win32 tree when its configure job has ended.
    if [ "$b" = win32 ]; then wait_for_job win32-configure || exit 1; fi
    part "build: $b" make --no-print-directory "$b" || exit 1
  done
}

# What the guest's suite needs first; the guest's suite then runs beside the
# rest, the memcheck and tsan builds and the Linux suites, when they run too
# (a job waits only for its own jobs: the image is waited for here).
build_each host linux32 win32 release
if [ $wants_win32 = 1 ] && [ "$targets" != win32 ]; then
  wait_for_job guest-image || status=1
  start_job test-win32 "win32 tests" run_win32_alone
  # The guest emulates one processor and is the longest part from here on:
  # what runs beside it (the builds and the Linux suites, on every
  # processor) yields to it and takes the rest. Started before, the guest's
  # job keeps its priority.
  renice -n 10 -p $$ >/dev/null || true
fi
build_each memcheck tsan

for t in $targets; do
  if [ "$t" = win32 ] && [ -n "${jobs[test-win32]:-}" ]; then
    echo "== win32 tests (run beside the others; their output follows)"
    wait_for_job --show test-win32 || status=1
    continue
  fi
  echo "== $t tests"
  "run_$t"
done
exit $status
