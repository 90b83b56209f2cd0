#!/usr/bin/env bash
# Runs a command in the guest: boots it (copy-on-write, so it starts clean),
# shares the project tree with it and waits for the command's end or the time
# limit. The command's output is shown as it comes and kept in
# build/guest/runs/<name>/output.log, the guest's console in console.log.
#
#   run.sh [--timeout SECONDS] [--name NAME] [--in PATH]... [--back PATH]... -- COMMAND [ARG]...
#
# The command runs in a copy of the project on a disk of the guest's own,
# mounted at the project's own path (Wine damages programs it maps from the
# shared tree), with Wine, its prefix and a virtual X server ready. The copy
# holds scripts/, cmake/, tools/vekhost/demo/, dist/ and build/win32/
# (without object files), and each --in PATH; each --back PATH is brought
# back into the project afterwards, replacing what was there. The guest sees
# the project read-only and writes only into the run's folder and its disk.
# --bare runs the command as it stands at the guest's root, with no copy and
# no Wine; --writable keeps what it changes in the image; --image DIR boots
# another image (build-image.sh uses these three).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# A path of the project, relative to its root, that names something below
# the root: the guest copies these in and back, so never the root itself.
inside_project() {
  case "$1" in
    ""|.|./|/*|..|../*|*/..|*/../*) echo "run.sh: '$1' is not a path below the project's root" >&2; exit 2 ;;
  esac
  echo "${1%/}"
}
# Words quoted for the job's shell; nothing for no words.
quoted() { [ $# -gt 0 ] && printf '%q ' "$@"; }

timeout=1800
name=run
image=""
writable=off
bare=0
ins=()
backs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) timeout=$2; shift 2 ;;
    --name) name=$2; shift 2
            [[ $name =~ ^[A-Za-z0-9_-]+$ ]] || { echo "run.sh: a run's name is letters, digits, _ and -" >&2; exit 2; } ;;
    --in) ins+=("$(inside_project "$2")"); shift 2 ;;
    --back) backs+=("$(inside_project "$2")"); shift 2 ;;
    --image) image=$2; shift 2 ;;
    --writable) writable=on; shift ;;
    --bare) bare=1; shift ;;
    --) shift; break ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "run.sh: no command" >&2; exit 2; }

if [ -z "$image" ]; then
  "$guest_src/build-image.sh"
  image=$guest_image
fi

run=$guest_root/runs/$name
rm -rf "$run"
mkdir -p "$run"
{
  echo "# Made by run.sh: the job the guest's init runs."
  printf 'export VEK_PROJECT=%q\n' "$project"
  echo "vek_back=($(quoted "${backs[@]+"${backs[@]}"}"))"
  echo "vek_command=($(quoted "$@"))"
  if [ $bare = 1 ]; then
    echo 'cd / && "${vek_command[@]}"'
  else
    echo 'source /mnt/host/scripts/guest/session.sh'
  fi
} > "$run/job"

# The copy of the project, made here as an ext4 disk image with room for what
# the run writes: the guest mounts it and reads what it runs from it as it
# goes. Copying the tree through the shared folder inside the emulated guest
# took it a minute and more.
project_disk=()
if [ $bare = 0 ]; then
  copy_in=()
  for p in scripts cmake tools/vekhost/demo dist build/win32 "${ins[@]+"${ins[@]}"}"; do
    [ -e "$project/$p" ] && copy_in+=("$p")
  done
  mkdir -p "$run/disk"
  (cd "$project" && tar -cf - --exclude=CMakeFiles --exclude='*.a' --exclude='*.obj' --exclude='*.o' \
     --exclude='libsndfile-win32/src' \
     "${copy_in[@]}") | tar -xf - -C "$run/disk"
  size=$(( $(du -sm "$run/disk" | cut -f1) + 2048 ))
  mke2fs -q -t ext4 -O ^has_journal -L vekproject -d "$run/disk" "$run/project.img" "${size}M" >/dev/null
  rm -rf "$run/disk"
  project_disk=(-drive "file=$run/project.img,format=raw,if=virtio")
fi

# The guest's console (the kernel's messages) goes to console.log; the job's
# output to output.log in the run's folder, shown here as it grows.
touch "$run/output.log"
timeout -k 10 "$timeout" "${guest_qemu[@]}" \
  -kernel "$image/vmlinuz" -initrd "$image/initrd.gz" \
  -append "console=ttyS0 quiet loglevel=3 panic=-1" \
  -drive "file=$image/root.img,format=raw,if=virtio,snapshot=$( [ $writable = on ] && echo off || echo on )" \
  "${project_disk[@]}" \
  -virtfs "local,path=$project,mount_tag=project,security_model=none,readonly=on,id=project" \
  -virtfs "local,path=$run,mount_tag=run,security_model=none,id=run" \
  -chardev "file,id=console,path=$run/console.log" -serial chardev:console \
  </dev/null &
guest=$!
trap 'kill $guest 2>/dev/null; exit 130' INT TERM
tail -n +1 -f --pid=$guest "$run/output.log" &
shown=$!
status=0
wait $guest || status=$?
wait $shown || true

rm -f "$run/project.img"
if [ -f "$run/rc" ]; then
  for p in "${backs[@]+"${backs[@]}"}"; do
    [ -e "$run/back/$p" ] || continue
    rm -rf "${project:?}/${p:?}"
    mkdir -p "$(dirname "$project/$p")"
    mv "$run/back/$p" "$project/$p"
  done
  exit "$(cat "$run/rc")"
fi
if [ $status = 124 ] || [ $status = 137 ]; then
  echo "guest: the run exceeded its $timeout s" >&2
else
  echo "guest: the run ended without an exit status (qemu status $status): the guest did not boot or crashed" >&2
fi
if [ -s "$run/console.log" ]; then
  echo "guest: the console's last lines:" >&2
  tail -n 40 "$run/console.log" >&2
else
  echo "guest: the console is empty" >&2
fi
exit 1
