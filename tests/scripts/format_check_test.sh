#!/usr/bin/env bash
# scripts/format-check.sh on a small tree of its own: the whole-tree check
# names exactly the files off their layout, new ones among them and ignored
# ones not, leaves fenced tables alone, fails loudly when the formatter
# cannot run, and --fix brings the tree to where the check passes.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
command -v clang-format-14 >/dev/null || { echo "clang-format-14 not installed (scripts/setup.sh format)"; exit 77; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the check in the tree: its status in $status, its output in $said.
run() { said=$(cd "$tree" && bash scripts/format-check.sh "$@" 2>&1); status=$?; }
expect_status() { [ "$status" -eq "$1" ] || fail "$2: status $status, wanted $1; said: $said"; }
expect_said() { [[ $said == *"$1"* ]] || fail "$2: no \"$1\" in: $said"; }
expect_unsaid() { [[ $said != *"$1"* ]] || fail "$2: \"$1\" in: $said"; }

mkdir -p "$tree/scripts" "$tree/src dir"
cp "$source_dir/scripts/format-check.sh" "$tree/scripts/"
cp "$source_dir/.clang-format" "$tree/"
cat >"$tree/src dir/Table.h" <<'EOF'
#pragma once

// clang-format off
const int kTable[] = {
    1,    2,    3,
    40,   50,   60,
};
// clang-format on

inline int First() { return kTable[0]; }
EOF
printf 'int Laid() { return 1; }\n' >"$tree/Laid.cpp"
printf 'int Gone() { return 1; }\n' >"$tree/Gone.cpp"
printf 'build/\n' >"$tree/.gitignore"
(cd "$tree" && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm base) ||
  { echo "cannot set the tree up"; exit 1; }

run --all
expect_status 0 "a tree at its layout"
expect_said "all 3 C++ files are laid out" "a tree at its layout"

# Off their layout: a tracked file changed, a new file; an ignored file and
# a tracked file removed from the working tree are no concern.
printf 'int  Laid()\n{ return 1; }\n' >"$tree/Laid.cpp"
printf 'int  New( ) {return 2;}\n' >"$tree/New.cpp"
mkdir -p "$tree/build" && printf 'int  Ignored( ) {return 3;}\n' >"$tree/build/Ignored.cpp"
rm "$tree/Gone.cpp"
table_before=$(cat "$tree/src dir/Table.h")
run --all
expect_status 1 "two files off"
expect_said "2 of 3 C++ files are not laid out" "two files off"
expect_said "+++ Laid.cpp (as .clang-format lays it out)" "the tracked file off"
expect_said "+int Laid() { return 1; }" "the tracked file's wanted layout"
expect_said "+++ New.cpp (as .clang-format lays it out)" "the new file off"
expect_said "+int New() { return 2; }" "the new file's wanted layout"
expect_unsaid "Ignored.cpp" "an ignored file"
expect_unsaid "Table.h" "a fenced table"

run --fix
expect_status 0 "--fix"
expect_said "2 C++ files laid out anew" "--fix"
[ "$(cat "$tree/Laid.cpp")" = "int Laid() { return 1; }" ] || fail "--fix: Laid.cpp is $(cat "$tree/Laid.cpp")"
[ "$(cat "$tree/src dir/Table.h")" = "$table_before" ] || fail "--fix changed the fenced table"
[ "$(cat "$tree/build/Ignored.cpp")" = "int  Ignored( ) {return 3;}" ] || fail "--fix changed an ignored file"
run --all
expect_status 0 "the check after --fix"

# A change's own lines against where it starts.
(cd "$tree" && git add -A && git -c user.name=t -c user.email=t@t commit -qm laid)
if command -v git-clang-format-14 >/dev/null; then
  printf 'int  Changed( ) {return 4;}\n' >>"$tree/Laid.cpp"
  run HEAD
  expect_status 1 "a changed line off its layout"
  expect_said "Changed" "a changed line off its layout"
  (cd "$tree" && git checkout -q Laid.cpp)
  run HEAD
  expect_status 0 "no change"
fi

# A formatter that cannot run stops the check; it does not pass it.
printf 'BasedOnStyle: [\n' >"$tree/.clang-format"
run --all
expect_status 2 "a broken .clang-format"
expect_said "clang-format-14 failed" "a broken .clang-format"
run --fix
expect_status 2 "--fix with a broken .clang-format"
cp "$source_dir/.clang-format" "$tree/"

run --everything
expect_status 2 "an unknown option"
run --all HEAD
expect_status 2 "--all with a base"

[ "$failures" -eq 0 ] && echo "format-check: every case holds"
exit $((failures > 0))
