#!/usr/bin/env bash
# libsndfile's own test programs against the shipped dist/libsndfile-1.dll:
# built from the same patched source, with the same toolchain and configure
# options that made the DLL (cmake/build-libsndfile.sh keeps all three), then
# run one by one under Wine in the guest, each in a folder of its own.
#
#   check-libsndfile.sh [REGEX]      only the tests whose names match REGEX
#
# Ends with "N passed, M failed"; the output is also kept in
# build/guest/runs/check-libsndfile/output.log.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
only=${1:-.}

sndfile=build/win32/libsndfile-win32
tests=build/win32/libsndfile-tests
for need in "$sndfile/source/CMakeLists.txt" "$sndfile/toolchain.cmake" "$sndfile/libsndfile-options.cmake" \
            dist/libsndfile-1.dll; do
  [ -e "$need" ] || { echo "check-libsndfile: $need is missing (run make win32)" >&2; exit 1; }
done

# Programs that are linked with libsndfile's internal functions, which a DLL
# does not export: they test the library's insides, not what a caller sees.
internal_programs=(test_main g72x_test)

rm -rf "$tests"
mkdir -p "$tests"
log=$tests/build.log
cp -a "$sndfile/source" "$tests/source"
# libsndfile turns its tests off for a shared library because of those
# programs; the others are built here against the DLL's import library.
guard='if (BUILD_SHARED_LIBS AND BUILD_TESTING)'
grep -qF "$guard" "$tests/source/CMakeLists.txt" ||
  { echo "check-libsndfile: libsndfile's CMakeLists.txt has changed; its guard against shared-library tests is not found" >&2; exit 1; }
sed -i "s/^if (BUILD_SHARED_LIBS AND BUILD_TESTING)\$/if (FALSE)/" "$tests/source/CMakeLists.txt"

echo "== building libsndfile's test programs (log: $log)"
# The test programs carry their compiler runtimes (the C++ one among them)
# inside them, as the DLL does: only dist/ is on their path.
cmake -S "$tests/source" -B "$tests/build" -C "$sndfile/libsndfile-options.cmake" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/$sndfile/toolchain.cmake" -DBUILD_TESTING=ON \
  -DCMAKE_EXE_LINKER_FLAGS="-static" >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; exit 1; }

# The programs the tests run (CTest knows their paths only once they are
# built), less those that need the library's insides.
mapfile -t programs < <(sed -n 's/^add_test([^ ]* "\([^"]*\)".*/\1/p' "$tests/build/CTestTestfile.cmake" |
                        sort -u | grep -vxF -f <(printf '%s\n' "${internal_programs[@]}"))
[ ${#programs[@]} -gt 0 ] || { echo "check-libsndfile: libsndfile's build names no test programs" >&2; exit 1; }
cmake --build "$tests/build" --parallel 2 --target "${programs[@]}" >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; exit 1; }

# The run list, one test a line, tab-separated: its name, "expect:" and the
# output it must print to pass (when it names one), the program and its
# arguments.
list=$tests/run-list.tsv
python3 -c '
import re, sys
# CTest resolves a program named in the old add_test form only by searching
# for it, which finds no ".exe"; the test file is read as CMake wrote it.
internal, only = set(sys.argv[2].split()), re.compile(sys.argv[3])
text = open(sys.argv[1]).read()
properties = dict(re.findall(r"^set_tests_properties\((\S+) PROPERTIES(.*)\)$", text, re.M))
for name, words in re.findall(r"^add_test\((\S+) (.*)\)$", text, re.M):
    if name in internal or not only.search(name):
        continue
    if "WILL_FAIL" in properties.get(name, ""):
        sys.exit("check-libsndfile: %s is expected to fail; the runner does not know that" % name)
    expect = re.search(r"PASS_REGULAR_EXPRESSION \"([^\"]*)\"", properties.get(name, ""))
    command = re.findall(r"\"([^\"]*)\"", words)
    print("\t".join([name, "expect:" + (expect.group(1) if expect else "")] + command))
' "$tests/build/CTestTestfile.cmake" "${internal_programs[*]}" "$only" >"$list"
[ -s "$list" ] || { echo "check-libsndfile: no test matches '$only'" >&2; exit 1; }
# The tree's own build of the DLL must not stand in for the shipped one.
find "$tests/build" -name 'libsndfile-1.dll' -delete
find "$tests" -name '*.obj' -o -name '*.o' | xargs -r rm -f
echo "== $(wc -l <"$list") tests of $(cut -f3 "$list" | sort -u | wc -l) programs, run in the guest against dist/libsndfile-1.dll"

scripts/guest/run.sh --name check-libsndfile --timeout 3600 -- scripts/guest/run-list.sh "$list" "$tests/build"
