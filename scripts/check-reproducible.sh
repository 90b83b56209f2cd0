#!/usr/bin/env bash
# Shows that the release's bytes come from the source alone: two clean
# clones of the current commit, in folders of different names and lengths,
# each make the release (`make release`: libsndfile-1.dll and its codecs,
# the engineers, VekEdit.dll, vekhost.exe and the zip), and every file of
# dist/, vekhost.exe and both zips must come out the same in both. Prints the
# SHA-256 sums; exits 1 naming what differs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$here" rev-parse HEAD)
git -C "$here" diff --quiet HEAD || echo "check-reproducible: uncommitted changes are not built; this checks $commit"
work=$(mktemp -d "${TMPDIR:-/tmp}/vek-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

folders=("$work/a" "$work/second-clone-of-the-project")
for folder in "${folders[@]}"; do
  git clone -q "$here" "$folder"
  git -C "$folder" checkout -q "$commit"
done
echo "check-reproducible: building $commit twice ($(basename "${folders[0]}"), $(basename "${folders[1]}"))"
pids=()
for folder in "${folders[@]}"; do
  (cd "$folder" && make release >"$folder.log" 2>&1) &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "check-reproducible: the build in ${folders[$i]} failed:"; tail -n 30 "${folders[$i]}.log"; exit 1; }
done

# The files compared, relative to a clone.
sums() {
  (cd "$1" && find dist -type f | LC_ALL=C sort | xargs -d '\n' sha256sum &&
     sha256sum build/win32/tools/vekhost/vekhost.exe out/release/*.zip)
}
sums "${folders[0]}" >"$work/a.sums"
sums "${folders[1]}" >"$work/b.sums"
cat "$work/a.sums"
if diff -u "$work/a.sums" "$work/b.sums"; then
  echo "check-reproducible: identical: $(wc -l <"$work/a.sums") files"
else
  echo "check-reproducible: the two builds differ (above)"
  exit 1
fi
