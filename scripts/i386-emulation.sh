# Sourced by the scripts. i386_emulated answers whether 32-bit Linux programs
# run under qemu's user-mode emulator here (registered by scripts/setup.sh
# where the kernel cannot run them), rather than natively.
i386_emulated() {
  local entry=/proc/sys/fs/binfmt_misc/qemu-i386
  [ -r "$entry" ] && head -n 1 "$entry" | grep -qx enabled &&
    { [ ! -r /proc/sys/fs/binfmt_misc/status ] || grep -qx enabled /proc/sys/fs/binfmt_misc/status; }
}
