#!/usr/bin/env bash
# Shows that the release's SOURCES rebuild its libsndfile-1.dll as a
# recipient would: the release's zip unpacked into a new folder, the command
# that SOURCES/README.txt gives run from there with no network (a network
# namespace of its own), and the DLL it builds compared with
# dist/libsndfile-1.dll byte for byte. Prints both SHA-256 sums.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
zip=$(ls out/release/vek-engineers-*-win32.zip 2>/dev/null | grep -v -- '-debug\.zip$' | head -n 1)
[ -n "$zip" ] || { echo "check-release-sources: no release zip in out/release (make release makes it)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vek-release-sources.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 -m zipfile -e "$zip" "$work"
sources=$(find "$work" -mindepth 2 -maxdepth 2 -type d -name SOURCES | head -n 1)
[ -n "$sources" ] || { echo "check-release-sources: the zip holds no SOURCES folder" >&2; exit 1; }
command=$(sed -n 's/\r$//; s/^    \(bash build-libsndfile\.sh .*\)$/\1/p' "$sources/README.txt" | head -n 1)
[ -n "$command" ] || { echo "check-release-sources: SOURCES/README.txt gives no command" >&2; exit 1; }
echo "check-release-sources: in $(basename "$(dirname "$sources")")/SOURCES, offline: $command"
started=$SECONDS
# No network: a namespace with nothing but its own loopback.
if ! (cd "$sources" && unshare --net -- $command); then
  echo "check-release-sources: the command failed; end of its log:" >&2
  tail -n 30 "$sources/out/build-libsndfile.log" >&2 || true
  exit 1
fi
echo "check-release-sources: built in $((SECONDS - started)) s"
sha256sum "$sources/out/bin/libsndfile-1.dll" dist/libsndfile-1.dll | sed "s|$work/||"
if cmp -s "$sources/out/bin/libsndfile-1.dll" dist/libsndfile-1.dll; then
  echo "check-release-sources: identical"
else
  echo "check-release-sources: the DLL built from SOURCES differs from dist/libsndfile-1.dll" >&2
  exit 1
fi
