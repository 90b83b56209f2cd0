# Sourced by the scripts. i386_emulated answers whether 32-bit Linux programs
# run under qemu's user-mode emulator here rather than natively: always where
# the kernel cannot run them (scripts/setup.sh then registers the emulator for
# them), and on any machine when VEK_I386=emulated asks for it, so that the
# emulated path can be tried where the native one is the default.
# VEK_I386=native insists on the native path, and stops with a message where
# the machine has none; unset or auto takes what the machine does.

# The machine hands 32-bit programs to qemu (binfmt_misc), whoever starts them.
i386_machine_emulates() {
  local entry=/proc/sys/fs/binfmt_misc/qemu-i386
  [ -r "$entry" ] && head -n 1 "$entry" | grep -qx enabled &&
    { [ ! -r /proc/sys/fs/binfmt_misc/status ] || grep -qx enabled /proc/sys/fs/binfmt_misc/status; }
}

i386_emulated() {
  case "${VEK_I386:-auto}" in
    emulated) return 0 ;;
    native)
      if i386_machine_emulates; then
        echo "VEK_I386=native: this machine's kernel runs no 32-bit programs; they run only under qemu's emulator here" >&2
        exit 2
      fi
      return 1 ;;
    auto) i386_machine_emulates ;;
    *) echo "VEK_I386 is native, emulated or auto, not '$VEK_I386'" >&2; exit 2 ;;
  esac
}

# Says which path the 32-bit programs take here.
i386_note() {
  if i386_emulated; then
    echo "NOTE: 32-bit programs run under qemu's user-mode emulator here (3 GB address space, LeakSanitizer off)."
  else
    echo "NOTE: 32-bit programs run natively here; VEK_I386=emulated runs them under qemu's user-mode emulator."
  fi
}
