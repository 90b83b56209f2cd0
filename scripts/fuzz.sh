#!/usr/bin/env bash
# Runs the libFuzzer targets of the fuzz build (build/fuzz, clang, ASan and
# UBSan) one after another at the lowest priority. Each starts from the seeds
# the project makes and its saved corpus (tests/fuzz/corpus/<target>/), runs
# for FUZZ_SECONDS (60 unless given) or FUZZ_RUNS executions, whichever ends
# first, and then merges the inputs that reached new edges into the saved
# corpus, which `make test` replays on every build. A crash, a leak or a
# timeout stops that target with the input in build/fuzz/findings/<target>/
# and fails the run. The full output of each is in build/fuzz/logs/.
# FUZZ_LANE=NAME keeps a run's work, findings and log apart (…/<target>-NAME),
# so that a second run of the same target can use the other core.
#
#   scripts/fuzz.sh [TARGET...]     all targets unless named
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
all_targets="wave_stream decode capture extension_list file_type_line plugin_info scene"
targets=${*:-$all_targets}
seconds=${FUZZ_SECONDS:-60}
runs=${FUZZ_RUNS:--1}
bin=build/fuzz/tests/fuzz
status=0
# The targets that read files write one per input: in memory where the
# machine has a memory file system, since a disk's file system may write
# a rewritten file through at once.
scratch=${FUZZ_TMPDIR:-/dev/shm}
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=${TMPDIR:-/tmp}

# Decode holds what libsndfile announces, below the 3 GB that the test heap
# hands out at most, as a 32-bit process would (calloc'd, so untouched pages
# cost nothing); libFuzzer would take the larger of those for a leak of memory.
# Debian's mpg123 prints its complaints about every damaged frame to stderr,
# gigabytes in an hour: the target's stderr goes, libFuzzer's and the
# sanitizers' reports stay (a failed check still shows as its abort's stack).
options_of() {
  case $1 in
    decode) echo "-malloc_limit_mb=4400 -rss_limit_mb=4096 -close_fd_mask=2" ;;
    *) echo "" ;;
  esac
}

# libsndfile and its codecs are built for this tree with clang's coverage and
# its sanitizers (cmake/build-libsndfile.sh --linux amd64-fuzz), their
# undefined-behaviour checks recoverable: halt_on_error makes one of their
# reports end the run as one of the product's own does (that code is built
# with -fno-sanitize-recover), so that it is a finding with its input.
# tests/fuzz/ubsan.supp names the known reports that are left alone. Only the
# fuzzers run with these options: the seed writers go through the encoders,
# whose reports are not ours to chase.
ubsan_options=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$here/tests/fuzz/ubsan.supp}

# The edges of the product's own code (not the target's, the test helpers'
# or the C++ library's) that the saved corpus reaches, per source file it
# reaches at all: "file covered/total ...".
product_coverage() {
  function_coverage "$1" |
    sed -n "s#^$here/\(advsound\|wave\|engineer\|editlib\|framework\|platform\|kit\|tools/vekhost\)/#\1/#p" |
    awk '{ hit[$1] += $2; all[$1] += $3 }
         END { for (f in hit) if (hit[f] > 0) printf "%s %d/%d  ", f, hit[f], all[f] }'
}

# "file covered total" for every function the saved corpus of a target
# reaches or that shares a file with one it reaches.
function_coverage() {
  UBSAN_OPTIONS=$ubsan_options TMPDIR=$scratch "$bin/fuzz_$1" -runs=0 -print_coverage=1 $(options_of "$1") "tests/fuzz/corpus/$1" 2>&1 |
    sed -n 's/^\(UN\)\{0,1\}COVERED_FUNC: hits: [0-9]* edges: \([0-9]*\)\/\([0-9]*\) .* \([^ ]*\):[0-9]*$/\4 \2 \3/p'
}

# The same for libsndfile and each codec, whose build trees are named
# src-PACKAGE: "package covered/total ...", for the packages reached.
decoder_coverage() {
  function_coverage "$1" |
    sed -n 's#^.*/src-\([a-z0-9]*\)/[^ ]* #\1 #p' |
    awk '{ hit[$1] += $2; all[$1] += $3 }
         END { for (p in hit) if (hit[p] > 0) printf "%s %d/%d  ", p, hit[p], all[p] }'
}

summary=()
for t in $targets; do
  run=$t${FUZZ_LANE:+-$FUZZ_LANE}
  seeds=build/fuzz/seeds/$run work=build/fuzz/work/$run findings=build/fuzz/findings/$run saved=tests/fuzz/corpus/$t
  rm -rf "${seeds:?}" "${work:?}" "${findings:?}"
  mkdir -p "$seeds" "$work" "$findings" "$saved" build/fuzz/logs
  log=build/fuzz/logs/$run.log
  "$bin/replay_$t" --write-seeds "$seeds" >/dev/null 2>"$log" || { echo "$t: the seeds could not be written (see $log)"; status=1; continue; }
  echo "== fuzzing $t for ${seconds}s${FUZZ_RUNS:+ or $runs runs}"
  # shellcheck disable=SC2046
  UBSAN_OPTIONS=$ubsan_options TMPDIR=$scratch nice "$bin/fuzz_$t" -max_total_time="$seconds" -runs="$runs" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/" $(options_of "$t") "$work" "$saved" "$seeds" >>"$log" 2>&1
  rc=$?
  grep -E '^INFO: Loaded|^#[0-9]+[[:space:]]+(INITED|DONE)|^Done|^stat::number_of_executed_units|ERROR|SUMMARY' "$log" | tail -8
  found=$(find "$findings" -type f | wc -l)
  if [ $rc -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "$t: FAILED (exit $rc), inputs in $findings, output in $log"
    status=1
  fi
  before=$(find "$saved" -type f | wc -l)
  # By edges alone: with the decoders instrumented, hit counts made every
  # run of a minute add hundreds of inputs (206 -> 765 for decode in 30 s;
  # by edges, 206 -> 321), and the corpus is replayed by every suite.
  UBSAN_OPTIONS=$ubsan_options TMPDIR=$scratch nice "$bin/fuzz_$t" -merge=1 -use_counters=0 $(options_of "$t") "$saved" "$work" >>"$log" 2>&1 || status=1
  after=$(find "$saved" -type f | wc -l)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | head -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | head -1)
  counters=$(sed -n 's/^INFO: Loaded [0-9]* modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -1)
  cov=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | head -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p')
  summary+=("$t: ${execs:-?} executions (${rate:-?}/s), $found findings, coverage ${cov:-?} of ${counters:-?} instrumented edges, saved corpus $before -> $after")
  summary+=("  product code reached by the saved corpus: $(product_coverage "$t")")
  decoders=$(decoder_coverage "$t")
  [ -z "$decoders" ] || summary+=("  libsndfile and codec code reached by the saved corpus: $decoders")
done

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
exit $status
