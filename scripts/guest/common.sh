# Shared by the guest scripts: where the guest lives and what it is made of.
# The image is keyed by the files that make it, so a change to any of them
# builds a new one and an unchanged tree reuses the cached image.
guest_src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$guest_src/../.." && pwd)
guest_root=$project/build/guest

# The files whose content is baked into the image (run.sh and the session
# script are read from the shared tree at each run, so they are not).
guest_image_inputs=("$guest_src/build-image.sh" "$guest_src/common.sh" "$guest_src/initramfs-init"
                    "$guest_src/guest-init")
guest_key=$(cat "${guest_image_inputs[@]}" | sha256sum | cut -c1-16)
guest_image=$guest_root/image-$guest_key

# One virtual CPU: two on a two-core machine make runs several times slower.
# TCG needs SMAP off, or the 32-bit iret of Wine's processes faults.
guest_qemu=(qemu-system-x86_64 -accel tcg -cpu max,smap=off -smp 1 -m 3072
            -nodefaults -no-reboot -display none -vga none)
