#!/usr/bin/env bash
# libsndfile's own tests against the libraries the project ships and links,
# so that every patch carried is held to upstream's tests:
#
#   check-libsndfile.sh [REGEX]          the shipped dist/libsndfile-1.dll, under
#                                        Wine in the guest (make check-libsndfile)
#   check-libsndfile.sh --linux [REGEX]  the 64-bit Linux library every Linux tree
#                                        links, here (a part of make test)
#
# REGEX runs only the tests whose names match it. The test programs are built
# from the library's own patched source tree, with the toolchain and
# configure options that made it (cmake/build-libsndfile.sh keeps all three),
# and linked against that library itself, not against one built beside them
# (cmake/libsndfile-tests.cmake). Both run one list: the tests libsndfile's
# CMake build declares and the invocations of its autotools test script
# (scripts/libsndfile-tests.py), less what a target cannot run:
#   - the DLL: test_main and g72x_test, which test libsndfile's internal
#     functions, which a DLL does not export;
#   - Linux: win32_ordinal_test, which checks a Windows DLL's exports and is
#     empty elsewhere; test_main and g72x_test are linked against a static
#     build of the same patched source, made in the test tree for them alone.
# Ends with "N passed, M failed", and fails naming each failed test. The DLL's
# run is kept in build/guest/runs/check-libsndfile/output.log; the Linux
# tree, built once per library and reused, is build/shared/libsndfile-linux-amd64-tests.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
here=$PWD

target=win32
if [ "${1:-}" = --linux ]; then target=linux; shift; fi
only=${1:-.}

if [ $target = win32 ]; then
  sndfile=build/win32/libsndfile-win32
  tests=build/win32/libsndfile-tests
  library=$sndfile/lib/libsndfile.dll.a
  needs=("$sndfile/toolchain.cmake" dist/libsndfile-1.dll)
  rebuild="make win32"
  # Programs that are linked with libsndfile's internal functions, which a
  # DLL does not export: they test the library's insides, not what a caller sees.
  left_out=(test_main g72x_test)
  inside=()
else
  sndfile=build/shared/libsndfile-linux-amd64
  tests=$sndfile-tests
  library=$sndfile/lib/libsndfile.so.1
  needs=("$sndfile/toolchain.cmake")
  rebuild="make host"
  left_out=(win32_ordinal_test)
  inside=(test_main g72x_test)
fi
for need in "$sndfile/source/CMakeLists.txt" "$sndfile/libsndfile-options.cmake" "$library" "$sndfile/include/sndfile.h" \
            "${needs[@]}"; do
  [ -e "$need" ] || { echo "check-libsndfile: $need is missing (run $rebuild)" >&2; exit 1; }
done
codecs=$here/$sndfile/codecs

# The Linux tree is built anew only for another library, recipe or version
# of these scripts; the DLL's is built anew at each run.
stamp=$( (ls "$sndfile"/built-* 2>/dev/null; cat "$sndfile/libsndfile-options.cmake" "$sndfile/toolchain.cmake" \
          "${BASH_SOURCE[0]}" cmake/libsndfile-tests.cmake scripts/libsndfile-tests.py) | sha256sum | cut -c1-16)
log=$tests/build.log
if [ $target = win32 ] || [ ! -f "$tests/stamp-$stamp" ] || [ ! -f "$tests/build/build.ninja" ]; then
  rm -rf "$tests"
  mkdir -p "$tests"
  source_tree=$sndfile/source
  configure=(-DBUILD_SHARED_LIBS=OFF)
  if [ $target = win32 ]; then
    # The DLL's own configuration (a DLL's config.h, for win32_ordinal_test),
    # for which libsndfile turns its tests off, because of the programs that
    # need its insides: in a copy of the source, they are turned on again.
    source_tree=$tests/source
    cp -a "$sndfile/source" "$source_tree"
    guard='if (BUILD_SHARED_LIBS AND BUILD_TESTING)'
    grep -qF "$guard" "$source_tree/CMakeLists.txt" ||
      { echo "check-libsndfile: libsndfile's CMakeLists.txt has changed; its guard against shared-library tests is not found" >&2; exit 1; }
    sed -i "s/^if (BUILD_SHARED_LIBS AND BUILD_TESTING)\$/if (FALSE)/" "$source_tree/CMakeLists.txt"
    # The test programs carry their compiler runtimes (the C++ one among
    # them) inside them, as the DLL does: only dist/ is on their path.
    configure=(-DCMAKE_EXE_LINKER_FLAGS=-static)
  fi
  echo "== configuring libsndfile's test programs (log: $log)"
  PKG_CONFIG_LIBDIR=$codecs/lib/pkgconfig PKG_CONFIG_PATH="" \
    cmake -G Ninja -S "$source_tree" -B "$tests/build" -C "$sndfile/libsndfile-options.cmake" \
      -DCMAKE_TOOLCHAIN_FILE="$here/$sndfile/toolchain.cmake" -DBUILD_TESTING=ON "${configure[@]}" \
      -DCMAKE_PROJECT_INCLUDE="$here/cmake/libsndfile-tests.cmake" -DVEK_TESTED_SNDFILE="$here/$library" \
      -DVEK_TESTED_INCLUDE="$here/$sndfile/include" -DVEK_INSIDE_PROGRAMS="$(IFS=';'; echo "${inside[*]}")" >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; exit 1; }
  # A codec that the test tree did not find would turn its tests into ones
  # that say "not compiled in" and pass.
  for feature in HAVE_EXTERNAL_XIPH_LIBS HAVE_MPEG; do
    grep -qx "#define $feature 1" "$tests/build/src/config.h" ||
      { echo "check-libsndfile: the test programs' configuration lacks $feature: the codecs were not found (log: $log)" >&2; exit 1; }
  done
fi

# The run list, the programs it runs and those they run in turn.
list=$tests/run-list.tsv
scripts/libsndfile-tests.py list "$tests/build/CTestTestfile.cmake" "$sndfile/source" >"$tests/all-tests.tsv"
without=()
for program in "${left_out[@]}"; do without+=(--without "$program"); done
scripts/libsndfile-tests.py list "$tests/build/CTestTestfile.cmake" "$sndfile/source" "${without[@]}" --only "$only" >"$list"
[ -s "$list" ] || { echo "check-libsndfile: no test matches '$only'" >&2; exit 1; }
mapfile -t programs < <(scripts/libsndfile-tests.py programs "$list" "$sndfile/source")
[ ${#programs[@]} -gt 0 ] || { echo "check-libsndfile: the list names no programs" >&2; exit 1; }
cmake --build "$tests/build" --parallel 2 --target "${programs[@]}" >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; exit 1; }

# Each program that is not one of the insides' must take libsndfile from the
# tested library, and hold none of it itself. (The tools' output is read
# whole: grep -q leaving a pipe early would fail the pipeline.)
for program in "${programs[@]}"; do
  case " ${inside[*]} " in *" $program "*) continue ;; esac
  if [ $target = win32 ]; then
    file=$(find "$tests/build" -name "$program.exe" -print -quit)
    [ -n "$file" ] || { echo "check-libsndfile: $program was not built" >&2; exit 1; }
    imports=$(i686-w64-mingw32-objdump -p "$file")
    grep -q 'DLL Name: libsndfile-1.dll' <<<"$imports" && continue
    # Else it must call no libsndfile at all (stdio_test and pipe_test say
    # that they do not work on Windows and end).
    symbols=$(i686-w64-mingw32-nm "$file" 2>/dev/null || true)
    [ -n "$symbols" ] && ! grep -q '_sf_' <<<"$symbols" ||
      { echo "check-libsndfile: $program does not import libsndfile-1.dll" >&2; exit 1; }
  else
    file=$(find "$tests/build" -name "$program" -type f -perm -u+x -print -quit)
    [ -n "$file" ] || { echo "check-libsndfile: $program was not built" >&2; exit 1; }
    resolved=$(ldd "$file" | sed -n 's/^[[:space:]]*libsndfile\.so\.1 => \([^ ]*\) .*/\1/p')
    [ "$(realpath "$resolved" 2>/dev/null)" = "$(realpath "$library")" ] ||
      { echo "check-libsndfile: $program takes libsndfile.so.1 from '${resolved:-nowhere}', not $library" >&2; exit 1; }
    symbols=$(nm --defined-only "$file")
    ! grep -qw sf_open <<<"$symbols" ||
      { echo "check-libsndfile: $program holds a libsndfile of its own" >&2; exit 1; }
  fi
done
touch "$tests/stamp-$stamp"

count() { echo "$(wc -l <"$1") tests of $(cut -f3 "$1" | sort -u | wc -l) programs"; }
echo "== libsndfile's list: $(count "$tests/all-tests.tsv"); left out here: ${left_out[*]}"
if [ $target = linux ]; then
  echo "== $(count "$list"), run here against $library"
  exec scripts/libsndfile-tests.py run "$list" "$tests/build" --jobs "$(nproc)"
fi

# The tree's own build of the DLL must not stand in for the shipped one.
find "$tests/build" -name 'libsndfile-1.dll' -delete
find "$tests" -name '*.obj' -o -name '*.o' | xargs -r rm -f
# win32_ordinal_test looks in its folder for the DLL and the symbol file it
# was linked with, whose ordinals it checks against the DLL's exports.
if grep -q $'\twin32_ordinal_test$' "$list"; then
  cmake --build "$tests/build" --target GENFILES >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
  files=$tests/build/win32_ordinal_test.files
  mkdir -p "$files"
  cp "$tests/build/src/sndfile.def" "$files/libsndfile-1.def"
  cp dist/libsndfile-1.dll "$files/"
fi
echo "== $(count "$list"), run in the guest against dist/libsndfile-1.dll"
scripts/guest/run.sh --name check-libsndfile --timeout 3600 -- scripts/guest/run-list.sh "$list" "$tests/build"
