#!/usr/bin/env bash
# Runs a win32 program under Wine with the given prefix (the guest's, see
# scripts/guest/; otherwise one in the build tree) and DLL path:
# VEK_WINE_DLL_PATH (set by CTest or the caller) names the folders where the
# program's DLLs are found.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -n "${VEK_WINE_DLL_PATH:-}" ]; then
  # Wine's default Z: drive is the Unix root.
  winepath=""
  IFS=: read -ra dirs <<< "$VEK_WINE_DLL_PATH"
  for d in "${dirs[@]}"; do winepath="$winepath${winepath:+;}Z:${d//\//\\}"; done
  export WINEPATH="$winepath"
fi
exec wine "$@"
