#!/usr/bin/env bash
# Runs the parts of the test suites that scripts/test-parts.txt lists, in its
# order: host (64-bit Linux, ASan/UBSan/LeakSanitizer, libsndfile's own
# tests, valgrind's memcheck, ThreadSanitizer), linux32 (32-bit Linux,
# ASan/UBSan, natively or under qemu-user) and win32 (in the guest, where
# Wine runs the Windows programs on the real dist/ and the release's zip:
# scripts/test-win32.sh).
#   run-tests.sh [--build] [TARGET...]    (TARGET: host linux32 win32; all unless given)
# --build (`make test`) also installs what the parts need and runs the rows
# that build. Every part prints its time and processor time as it ends; the
# run ends with a table of them all (scripts/parts.sh), kept in
# out/test-parts.tsv, and with the warnings of every tree configured.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here" || exit 2
build=0
if [ "${1:-}" = --build ]; then build=1; shift; fi

. "$here/scripts/i386-emulation.sh"
. "$here/scripts/parts.sh"
. "$here/scripts/huge-pages.sh"

# The rows of the table: ids in order, each field by id ('-' read as empty).
rows=()
declare -A tests_of=() setup_of=() build_of=() beside_of=() after_of=() name_of=() command_of=()
trim() {
  local s=$1
  s=${s#"${s%%[![:space:]]*}"}
  s=${s%"${s##*[![:space:]]}"}
  [ "$s" != - ] || s=""
  printf '%s' "$s"
}
while IFS='|' read -r id tests setup built beside after name command; do
  id=$(trim "$id")
  case "$id" in "" | "#"*) continue ;; esac
  rows+=("$id")
  tests_of[$id]=$(trim "$tests") setup_of[$id]=$(trim "$setup") build_of[$id]=$(trim "$built")
  beside_of[$id]=$(trim "$beside") after_of[$id]=$(trim "$after")
  name_of[$id]=$(trim "$name") command_of[$id]=$(trim "$command")
done <scripts/test-parts.txt
# A table that names a job it does not hold, or holds a row twice, would
# wait for nothing: it stops the run before anything starts.
table_error() {
  echo "scripts/test-parts.txt: $*" >&2
  exit 2
}
declare -A seen=()
for id in "${rows[@]}"; do
  [ -z "${seen[$id]:-}" ] || table_error "the row $id is there twice"
  seen[$id]=1
  [ -n "${tests_of[$id]}" ] && [ -n "${name_of[$id]}" ] || table_error "the row $id names no test target or no name"
  [ -n "${build_of[$id]}" ] || [ -n "${command_of[$id]}" ] || table_error "the row $id neither builds nor runs anything"
  case "${beside_of[$id]}" in "" | beside | ahead) ;; *) table_error "the row $id: beside is -, beside or ahead, not ${beside_of[$id]}" ;; esac
  for dep in ${after_of[$id]}; do
    [ -n "${seen[$dep]:-}" ] && [ "$dep" != "$id" ] || table_error "the row $id waits for $dep, which is not a row above it"
    [ -n "${beside_of[$dep]}" ] || table_error "the row $id waits for $dep, which is not a job"
  done
done

# The targets the table names, in its order.
known=" "
for id in "${rows[@]}"; do
  for t in ${tests_of[$id]}; do
    case "$known" in *" $t "*) ;; *) known+="$t " ;; esac
  done
done
targets=" ${*:-$known} "
for t in $targets; do
  case "$known" in *" $t "*) ;; *) echo "run-tests.sh: no target named $t (targets:$known)" >&2; exit 2 ;; esac
done

# The rows of the targets asked for; those that build only with --build.
selected=()
for id in "${rows[@]}"; do
  [ $build = 1 ] || [ -z "${build_of[$id]}" ] || continue
  for t in ${tests_of[$id]}; do
    case "$targets" in *" $t "*) selected+=("$id"); break ;; esac
  done
done

# The suites run their programs on every processor: a part that runs one
# program at a time leaves one idle whenever nothing runs beside it.
# shellcheck disable=SC2034 # the commands of the table use it
processors=$(nproc)
export VEK_PARTS_FILE=out/test-parts.tsv
parts_begin "$VEK_PARTS_FILE"
# scripts/configure.sh names each tree it configures in this list, so that
# the end of the run knows which trees' warnings are this run's.
export VEK_CONFIGURED_TREES=$PWD/out/.trees-configured
: >"$VEK_CONFIGURED_TREES"
huge_pages_begin
status=0

# Installs those of the set-up parts not installed yet in this run.
installed=" "
install() {
  local p missing=()
  for p in "$@"; do
    case "$installed" in *" $p "*) continue ;; esac
    missing+=("$p")
    installed+="$p "
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  part "setup: ${missing[*]}" bash scripts/setup.sh "${missing[@]}" || exit 1
}

# A row's work: its build or its command.
run_row() {
  if [ -n "${build_of[$1]}" ]; then
    make --no-print-directory "${build_of[$1]}"
  else
    (eval "${command_of[$1]}")
  fi
}

# Jobs: their processes while they run, their exit statuses once waited for.
declare -A job_pid=() job_status=()
start_job() {
  local id=$1
  mkdir -p out
  echo "== ${name_of[$id]}: beside the rest (out/$id.log)"
  (part "${name_of[$id]} (beside the rest)" run_row "$id" >"out/$id.log" 2>&1) &
  job_pid[$id]=$!
}
# Waits for a job and shows its log: whole for an `ahead` one, else only the
# end of it when it failed. Returns its status.
wait_job() {
  local id=$1 rc=0
  if [ -n "${job_pid[$id]:-}" ]; then
    wait "${job_pid[$id]}" || rc=$?
    unset "job_pid[$id]"
    job_status[$id]=$rc
    if [ "${beside_of[$id]}" = ahead ]; then
      echo "== ${name_of[$id]} (ran beside the others; their output follows)"
      cat "out/$id.log"
    elif [ $rc != 0 ]; then
      echo "== ${name_of[$id]} failed; the end of out/$id.log:"
      tail -n 40 "out/$id.log"
    fi
  fi
  return "${job_status[$id]:-0}"
}

# The configure warnings of every tree configured in this run
# (scripts/configure.sh keeps them).
configure_warnings() {
  local file name trees="" warned=""
  while read -r name; do
    file=build/$name/configure-warnings.txt
    trees+=" $name"
    [ -s "$file" ] || continue
    warned+=" $name"
    echo
    echo "== configure warnings of build/$name:"
    cat "$file"
  done < <(awk '!seen[$0]++' "$VEK_CONFIGURED_TREES")
  [ -n "$trees" ] || return 0
  if [ -n "$warned" ]; then
    echo "== the trees configured in this run:$trees; those that warned (above):$warned"
  else
    echo "== the trees configured in this run:$trees; none warned"
  fi
}

# However the run ends, its jobs end first, so that none is left running.
finish() {
  local id
  for id in "${rows[@]}"; do
    [ -z "${job_pid[$id]:-}" ] || wait_job "$id" || true
  done
  huge_pages_end
  parts_table
  configure_warnings
}
trap finish EXIT

last=$((${#selected[@]} - 1))
for i in "${!selected[@]}"; do
  id=${selected[$i]}
  job=0
  if [ -n "${beside_of[$id]}" ] && [ "$i" != "$last" ]; then job=1; fi
  if [ $build = 1 ]; then
    if [ $job = 1 ]; then
      install ${setup_of[$id]}
    else
      # shellcheck disable=SC2046
      install $(for rest in "${selected[@]:$i}"; do echo "${setup_of[$rest]}"; done)
    fi
  fi
  failed=""
  for dep in ${after_of[$id]}; do
    wait_job "$dep" || failed=$dep
  done
  if [ -n "$failed" ]; then
    echo "== ${name_of[$id]}: not run, ${name_of[$failed]} failed"
    [ -z "${build_of[$id]}" ] && [ -z "${build_of[$failed]}" ] || exit 1
    printf '%s\t0\tnot run\t\n' "${name_of[$id]}" >>"$VEK_PARTS_FILE"
    status=1
    continue
  fi
  if [ $job = 1 ]; then
    start_job "$id"
    # What runs from here on yields to the job; those started before keep
    # their priority.
    [ "${beside_of[$id]}" != ahead ] || renice -n 10 -p $$ >/dev/null || true
  elif ! part "${name_of[$id]}" run_row "$id"; then
    [ -z "${build_of[$id]}" ] || exit 1
    status=1
  fi
done
for id in "${selected[@]}"; do
  wait_job "$id" || status=1
done
exit $status
