#!/usr/bin/env bash
# Runs the CTest suites: host (64-bit Linux, ASan/UBSan/LeakSanitizer),
# linux32 (32-bit Linux, ASan/UBSan) and win32 (under Wine, with a persistent
# pre-warmed wineserver and a virtual X server for dialogs).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
targets=${1:-host linux32 win32}
status=0

. "$here/scripts/i386-emulation.sh"

run_host() {
  ctest --test-dir "$here/build/host" --output-on-failure || status=1
}

run_linux32() {
  if i386_emulated; then
    # LeakSanitizer stops the process's threads with ptrace, which qemu's
    # user-mode emulator does not offer: it would hang at exit.
    echo "NOTE: 32-bit programs run under qemu's user-mode emulator here; LeakSanitizer is off for this suite."
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      ctest --test-dir "$here/build/linux32" --output-on-failure || status=1
  else
    ctest --test-dir "$here/build/linux32" --output-on-failure || status=1
  fi
}

run_win32() {
  export WINEPREFIX="$here/build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  local display=""
  for n in $(seq 91 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  local xvfb=$!
  export DISPLAY=$display
  # A persistent server: each test process then starts in well under a second,
  # and no Wine helper inherits CTest's output pipe.
  wineserver -p </dev/null >/dev/null 2>&1
  if timeout 300 wine cmd /c exit </dev/null >/dev/null 2>&1; then
    ctest --test-dir "$here/build/win32" --output-on-failure || status=1
  else
    # Some machines run 64-bit user code only; Wine's 32-bit loader then runs
    # emulated and cannot start. The deliverables are still checked as files.
    echo "NOTE: Wine cannot start 32-bit Windows programs on this machine; the Wine-run win32 tests are not run."
    ctest --test-dir "$here/build/win32" --output-on-failure -LE wine || status=1
  fi
  wineserver -k </dev/null >/dev/null 2>&1
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}

for t in $targets; do
  echo "== $t tests"
  "run_$t"
done
exit $status
