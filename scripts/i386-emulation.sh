# Sourced by the scripts. i386_emulated answers whether 32-bit Linux programs
# run under qemu's user-mode emulator here rather than natively: always where
# the kernel cannot run them (scripts/setup.sh then registers the emulator for
# them), and on any machine when VEK_I386=emulated asks for it, so that the
# emulated path can be tried where the native one is the default.
# VEK_I386=native insists on the native path; unset or auto takes what the
# machine does.
i386_emulated() {
  case "${VEK_I386:-auto}" in
    emulated) return 0 ;;
    native) return 1 ;;
    auto) ;;
    *) echo "VEK_I386 is native, emulated or auto, not '$VEK_I386'" >&2; exit 2 ;;
  esac
  local entry=/proc/sys/fs/binfmt_misc/qemu-i386
  [ -r "$entry" ] && head -n 1 "$entry" | grep -qx enabled &&
    { [ ! -r /proc/sys/fs/binfmt_misc/status ] || grep -qx enabled /proc/sys/fs/binfmt_misc/status; }
}
