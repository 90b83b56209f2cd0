#!/usr/bin/env bash
# Runs inside the guest (run.sh): each test of a run list that
# scripts/check-libsndfile.sh made, as a win32 program under Wine with the
# shipped DLLs of dist/ on its path, in a folder of its own, empty but for
# the files of PROGRAM_DIR/NAME.files/ when the test has them. A test
# passes when its program exits 0 and prints what the list expects of it.
# Ends with "N passed, M failed".
#   run-list.sh LIST PROGRAM_DIR
set -uo pipefail
list=$(realpath "$1")
programs=$(realpath "$2")
project=$PWD
passed=0
failed=0
failures=()
while IFS=$'\t' read -r -a fields; do
  name=${fields[0]}
  expect=${fields[1]#expect:}
  program=$programs/${fields[2]}.exe
  args=("${fields[@]:3}")
  folder=$(mktemp -d /tmp/test.XXXXXX)
  [ ! -d "$programs/$name.files" ] || cp -a "$programs/$name.files/." "$folder/"
  started=$SECONDS
  output=$(cd "$folder" && VEK_WINE_DLL_PATH=$project/dist timeout 1800 \
             "$project/scripts/wine-run.sh" "$program" "${args[@]}" </dev/null 2>&1)
  status=$?
  rm -rf "$folder"
  if [ $status -eq 0 ] && { [ -z "$expect" ] || grep -Eq -- "$expect" <<<"$output"; }; then
    passed=$((passed + 1))
    echo "ok      $name ($((SECONDS - started)) s)"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "FAILED  $name (exit $status, $((SECONDS - started)) s); the end of its output:"
    tail -n 15 <<<"$output" | sed 's/^/    /'
  fi
done <"$list"
[ $failed -eq 0 ] || echo "failed: ${failures[*]}"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
