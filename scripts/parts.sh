# Sourced by the scripts that run many parts (scripts/run-tests.sh,
# scripts/test-win32.sh): each part prints its time as it ends, and
# parts_table shows them all at the end, so that a part that grows slow is
# seen the day it does. Beside its time, a
# part's processor time (user and system, of every process it waited for):
# on a machine whose processors the run keeps busy, that is what a part
# costs the others that run beside it.
#   parts_begin FILE        starts a record (FILE: one "name<TAB>seconds<TAB>result<TAB>cpu seconds" line a part)
#   parts_continue FILE     adds to a record another script began (scripts/test-win32.sh)
#   part NAME COMMAND...    runs COMMAND as the part NAME; returns its status
#   parts_table             the table of the parts so far and the run's whole time

parts_begin() {
  parts_file=$1
  parts_started=$SECONDS
  mkdir -p "$(dirname "$parts_file")"
  : >"$parts_file"
}

parts_continue() {
  parts_file=$1
  parts_started=$SECONDS
}

# m:ss
parts_clock() {
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# Sets parts_cpu to the processor time, in whole seconds, of every process
# this shell has waited for: the second line of `times` ("0m12.340s
# 0m3.210s"), written to a file because a subshell's count starts at nothing.
parts_children_cpu() {
  local times_file
  times_file=$(mktemp)
  times >"$times_file"
  parts_cpu=$(sed -n '2s/^\([0-9]*\)m\([0-9.]*\)s \([0-9]*\)m\([0-9.]*\)s$/\1 \2 \3 \4/p' "$times_file" |
    awk '{ printf "%d", $1 * 60 + $2 + $3 * 60 + $4 + 0.5 }')
  rm -f "$times_file"
}

# COMMAND runs in a subshell of its own, whose children are the part's
# processes alone, even while jobs beside it end.
part() {
  local name=$1 started=$SECONDS status=0 result=ok cpu_file cpu
  shift
  cpu_file=$(mktemp)
  ("$@"; rc=$?; parts_children_cpu; echo "$parts_cpu" >"$cpu_file"; exit $rc) || status=$?
  cpu=$(cat "$cpu_file")
  rm -f "$cpu_file"
  [ $status = 0 ] || result=FAILED
  local took=$((SECONDS - started))
  printf '%s\t%s\t%s\t%s\n' "$name" "$took" "$result" "$cpu" >>"$parts_file"
  local cpu_text=""
  [ -z "$cpu" ] || cpu_text=" (processor $(parts_clock "$cpu"))"
  if [ $status = 0 ]; then
    echo "== $name: $(parts_clock "$took")$cpu_text"
  else
    echo "== $name: $(parts_clock "$took")$cpu_text, FAILED (exit $status)"
  fi
  return $status
}

parts_table() {
  [ -s "$parts_file" ] || return 0
  echo
  echo "== the parts of this run (m:ss; processor: user and system time)"
  printf '  %-52s %7s %9s\n' "" "time" "processor"
  local name took result cpu
  while IFS=$'\t' read -r name took result cpu; do
    [ -z "$cpu" ] || cpu=$(parts_clock "$cpu")
    printf '  %-52s %7s %9s  %s\n' "$name" "$(parts_clock "$took")" "$cpu" "$result"
  done <"$parts_file"
  # The whole run's: the jobs beside the parts included.
  parts_children_cpu
  printf '  %-52s %7s %9s\n' "the whole run" "$(parts_clock $((SECONDS - parts_started)))" "$(parts_clock "$parts_cpu")"
}
