# Sourced by a run's job inside the guest (see run.sh): mounts the project's
# copy that run.sh made (the second disk) at the project's path, makes Wine
# and a virtual X server ready, runs the command there and puts the named
# results into the run's folder (back/), from where run.sh moves them into
# the project.
set -u
cd /

# run.sh passes only paths below the project's root; anything else is refused.
below_root() {
  case "$1" in ""|.|./|/*|..|../*|*/..|*/../*) return 1 ;; esac
}

mkdir -p "$VEK_PROJECT"
mount -t ext4 /dev/vdb "$VEK_PROJECT" || { echo "guest: the project's disk does not mount"; exit 1; }

export WINEPREFIX=/root/.wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=:7
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.1; done
# One server for the whole run, and Wine's services started before the
# command: each later program then starts in well under a second.
wineserver -p
wine cmd /c exit >/dev/null 2>&1

cd "$VEK_PROJECT"
"${vek_command[@]}"
rc=$?
cd /
wineserver -k

for p in "${vek_back[@]+"${vek_back[@]}"}"; do
  if ! below_root "$p"; then echo "guest: not copied back: '$p'"; continue; fi
  [ -e "$VEK_PROJECT/$p" ] || continue
  mkdir -p "/mnt/run/back/$(dirname "$p")"
  cp -a "$VEK_PROJECT/$p" "/mnt/run/back/$p"
done
exit $rc
