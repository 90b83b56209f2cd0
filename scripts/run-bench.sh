#!/usr/bin/env bash
# Runs every benchmark executable of the 64-bit bench build, then of the
# 32-bit one, each build introduced by its architecture and compiler flags.
# Each figure is the median of repeated, interleaved runs set as a ratio to an
# anchor measured in the same run. The figures of both builds go to
# out/bench.csv (figure,value,anchor,target,met; the build names each row),
# the median time of every benchmark to out/bench-times.csv, and the scale
# picture drawn from those times to out/bench-scale.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/i386-emulation.sh"

# Debian's own interpreter, for which setup installs matplotlib: a python3
# earlier on the PATH may be another one.
python=/usr/bin/python3
out="$here/out"
mkdir -p "$out"
export VEK_BENCH_CSV="$out/bench.csv" VEK_BENCH_TIMES="$out/bench-times.csv"
echo "figure,value,anchor,target,met" > "$VEK_BENCH_CSV"
echo "build,benchmark,cpu_ns,real_ns,repetitions" > "$VEK_BENCH_TIMES"

# The flags the engine's sources were compiled with, from the build's own record.
compiler_flags() {
  "$python" - "$1/compile_commands.json" <<'EOF'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith("advsound/SoundStream.cpp"):
        words = shlex.split(entry["command"])[1:]
        kept, skip = [], False
        for w in words:
            if skip:
                skip = False
            elif w in ("-o", "-c", "-I", "-isystem"):
                skip = True
            elif not w.startswith(("-I", "/")):
                kept.append(w)
        print(" ".join(kept))
        break
EOF
}

# run_build BUILD TITLE [LAUNCHER]
run_build() {
  local build=$1 title=$2 dir="$here/build/$1" found=0
  shift 2
  echo "=== $title"
  cat "$dir/bench/build.txt"
  echo "flags:        $(compiler_flags "$dir")"
  for b in "$dir/bench/bench_"*; do
    [ -x "$b" ] || continue
    found=1
    echo "== $(basename "$b")"
    "$@" "$b" --benchmark_counters_tabular=true
  done
  [ $found = 1 ] || { echo "no benchmarks built in build/$build"; return 1; }
}

run_build bench "64-bit Linux (x86_64)"
echo
if i386_emulated; then
  # Shown, but not held to the targets: an emulator's speed is not the build's.
  VEK_BENCH_EMULATED=1 run_build bench32 \
    "32-bit Linux, under qemu's user-mode emulator (ratios compare code paths, not native speed; targets not counted)" \
    "$here/scripts/i386-run.sh"
else
  run_build bench32 "32-bit Linux (-m32)" "$here/scripts/i386-run.sh"
fi

echo
echo "=== figures of both builds ($VEK_BENCH_CSV)"
"$python" - "$VEK_BENCH_CSV" <<'EOF'
import csv, sys
rows = list(csv.reader(open(sys.argv[1])))
widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
for row in rows:
    print("  ".join(field.ljust(width) for field, width in zip(row, widths)).rstrip())
EOF
"$python" "$here/scripts/bench-picture.py" "$VEK_BENCH_TIMES" "$out/bench-scale.png"
