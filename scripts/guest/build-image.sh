#!/usr/bin/env bash
# Builds the guest in which the win32 programs run under Wine, once; it is
# cached under build/guest/image-<key>/ and rebuilt when a file that makes it
# changes. Everything comes from Debian's packages:
#   - a bookworm amd64 root made by mmdebstrap (minbase, with i386 for
#     wine32), holding Wine, Xvfb and CTest, as an ext4 image;
#   - Debian's kernel with a small initramfs (busybox and the drivers of the
#     root disk and of the shared project tree, virtio-9p);
#   - a Wine prefix made inside the guest and baked into the image, so that
#     each run starts from the same prefix without making one.
# Runs boot the image copy-on-write (run.sh), so every run starts clean.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

suite=bookworm
sources=("deb http://deb.debian.org/debian $suite main"
         "deb http://deb.debian.org/debian $suite-updates main"
         "deb http://deb.debian.org/debian-security $suite-security main")
packages=(wine wine32:i386 xvfb cmake busybox)
# Drivers the initramfs loads (their dependencies come along).
modules=(virtio_pci virtio_blk crc32c_generic ext4 9pnet_virtio 9p)

# Called by mmdebstrap inside the finished root: fetch the kernel package
# with the root's own sources, then drop what the image never needs.
customize() {
  local root=$1
  local kernel
  kernel=$(chroot "$root" apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n 1)
  [ -n "$kernel" ] || { echo "guest: no kernel package found" >&2; return 1; }
  chroot "$root" sh -c "cd /var/tmp && apt-get download -q -o APT::Sandbox::User=root $kernel"
  rm -rf "$root"/var/cache/apt/archives/*.deb "$root"/var/lib/apt/lists/*
}
if [ "${1:-}" = customize ]; then customize "$2"; exit; fi

[ -f "$guest_image/ready" ] && exit 0
for tool in mmdebstrap qemu-system-x86_64 mke2fs busybox; do
  command -v "$tool" >/dev/null || { echo "guest: $tool is missing (make setup installs it)" >&2; exit 1; }
done

echo "guest: building the guest image (once; it is cached under ${guest_image#"$project"/})"
started=$SECONDS
work=$guest_root/work-$guest_key
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The root file system. dpkg need not sync each file it unpacks: an image
# whose making is cut off is never marked ready, and is made anew.
mmdebstrap --quiet --mode=root --variant=minbase --architectures=amd64,i386 \
  --include="$(IFS=,; echo "${packages[*]}")" --dpkgopt=force-unsafe-io \
  --dpkgopt='path-exclude=/usr/share/man/*' --dpkgopt='path-exclude=/usr/share/doc/*' \
  --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt='path-exclude=/usr/share/info/*' \
  --customize-hook="\"$guest_src/build-image.sh\" customize \"\$1\"" \
  "$suite" "$work/root" "${sources[@]}"
install -m 755 "$guest_src/guest-init" "$work/root/sbin/vek-init"
mkdir -p "$work/root/mnt/host"

# The kernel and the initramfs.
mv "$work"/root/var/tmp/linux-image-*.deb "$work/kernel.deb"
dpkg-deb -x "$work/kernel.deb" "$work/kernel"
rm "$work/kernel.deb"
version=$(basename "$(ls -d "$work"/kernel/lib/modules/*)")
cp "$work/kernel/boot/vmlinuz-$version" "$work/vmlinuz"
busybox depmod -b "$work/kernel" "$version"
initramfs=$work/initramfs
moddir=lib/modules/$version
mkdir -p "$initramfs"/{bin,dev,proc,sys,newroot,"$moddir"}
cp /bin/busybox "$initramfs/bin/busybox"
install -m 755 "$guest_src/initramfs-init" "$initramfs/init"
printf '%s\n' "${modules[@]}" > "$initramfs/modules"
for m in "${modules[@]}"; do
  line=$(grep -E "/${m}\.ko:" "$work/kernel/$moddir/modules.dep") || { echo "guest: no module $m" >&2; exit 1; }
  echo "$line" >> "$initramfs/$moddir/modules.dep"
  for file in $(echo "$line" | tr -d ':'); do
    mkdir -p "$initramfs/$moddir/$(dirname "$file")"
    cp "$work/kernel/$moddir/$file" "$initramfs/$moddir/$file"
  done
done
(cd "$initramfs" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -9) > "$work/initrd.gz"

# The root image, with room for the Wine prefix and the runs' own files.
size=$(( $(du -sm "$work/root" | cut -f1) + 768 ))
truncate -s "${size}M" "$work/root.img"
mke2fs -q -t ext4 -L vekroot -d "$work/root" "$work/root.img"
rm -rf "$work/root" "$work/kernel" "$initramfs"

# The Wine prefix, made once inside the guest and kept in the image. A
# program that crashes gets a backtrace on its output, never a dialog that
# waits for a click. No desktop menus or file associations are made for a
# machine that has no desktop (winemenubuilder). No window manager runs
# either: Wine is told so (Managed=N) and draws the windows' frames itself,
# where it would otherwise wait up to two seconds for a manager at each
# window it shows or hides (the editor's dialog tests spent three quarters
# of their time idle on it).
echo "guest: making the Wine prefix inside the guest"
"$guest_src/run.sh" --image "$work" --writable --bare --name bake --timeout 1200 -- bash -c '
  export WINEPREFIX=/root/.wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
  wineboot --init &&
  wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null &&
  wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null &&
  wineserver -w && test -f /root/.wine/system.reg'

rm -rf "$guest_root"/image-*
mkdir -p "$guest_image"
mv "$work/vmlinuz" "$work/initrd.gz" "$work/root.img" "$guest_image/"
touch "$guest_image/ready"
echo "guest: image ready in $((SECONDS - started)) s"
