#!/usr/bin/env bash
# Runs every benchmark executable of the 64-bit bench build, then of the
# 32-bit one. Each prints its figures as ratios to an anchor measured in the
# same run, so the two builds' ratios stand side by side.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/i386-emulation.sh"

run_build() {
  local build=$1 title=$2 found=0
  echo "=== $title"
  for b in "$here/build/$build/bench/bench_"*; do
    [ -x "$b" ] || continue
    found=1
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
  done
  [ $found = 1 ] || echo "no benchmarks built in build/$build"
}

run_build bench "64-bit Linux (x86_64)"
echo
if i386_emulated; then
  run_build bench32 "32-bit Linux, under qemu's user-mode emulator (ratios compare code paths, not native speed)"
else
  run_build bench32 "32-bit Linux (-m32)"
fi
