# Sourced by the scripts that run many parts (scripts/run-tests.sh): each
# part prints its time as it ends, and parts_table shows them all at the end,
# so that a part that grows slow is seen the day it does.
#   parts_begin FILE        starts a record (FILE: one "name<TAB>seconds<TAB>result" line a part)
#   part NAME COMMAND...    runs COMMAND as the part NAME; returns its status
#   parts_table             the table of the parts so far and the run's whole time

parts_begin() {
  parts_file=$1
  parts_started=$SECONDS
  mkdir -p "$(dirname "$parts_file")"
  : >"$parts_file"
}

# m:ss
parts_clock() {
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

part() {
  local name=$1 started=$SECONDS status=0 result=ok
  shift
  "$@" || status=$?
  [ $status = 0 ] || result=FAILED
  local took=$((SECONDS - started))
  printf '%s\t%s\t%s\n' "$name" "$took" "$result" >>"$parts_file"
  if [ $status = 0 ]; then
    echo "== $name: $(parts_clock "$took")"
  else
    echo "== $name: $(parts_clock "$took"), FAILED (exit $status)"
  fi
  return $status
}

parts_table() {
  [ -s "$parts_file" ] || return 0
  echo
  echo "== the parts of this run (m:ss)"
  local name took result
  while IFS=$'\t' read -r name took result; do
    printf '  %-52s %7s  %s\n' "$name" "$(parts_clock "$took")" "$result"
  done <"$parts_file"
  printf '  %-52s %7s\n' "the whole run" "$(parts_clock $((SECONDS - parts_started)))"
}
