#!/usr/bin/env bash
# Runs a 32-bit Linux program of the linux32 and bench32 builds (CTest's
# emulator for them, and what the scripts run them through): natively, or
# under qemu's user-mode emulator where scripts/i386-emulation.sh says so.
#   i386-run.sh PROGRAM [ARG]...
#
# Under the emulator the program sees a 3 GB address space, as under a 32-bit
# kernel. qemu tells the program that it runs on an i686 kernel, and 32-bit
# AddressSanitizer takes from that that nothing lies above 3 GB; without the
# bound, qemu maps memory there and ASan's allocator aborts on the first block
# it places in it. The bound stops 64 KB short of 3 GB: qemu fills its space
# from the top, and ASan takes the end of a block that ends at exactly 3 GB for
# an address outside memory when it frees it (a large block leaving its
# quarantine aborts the program). QEMU_RESERVED_VA is qemu's own setting, so
# the programs a program starts through the registered emulator inherit the
# bound too.
# LeakSanitizer stops a process's threads with ptrace from a thread it clones,
# neither of which qemu's user-mode emulator offers: leak checking is off
# there and stays with the native and 64-bit runs.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/i386-emulation.sh"
[ $# -gt 0 ] || { echo "i386-run.sh: no program" >&2; exit 2; }
if i386_emulated; then
  command -v qemu-i386-static >/dev/null || { echo "i386-run.sh: qemu-i386-static is missing (make setup installs it)" >&2; exit 127; }
  export QEMU_RESERVED_VA=0xBFFF0000
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  exec qemu-i386-static "$@"
fi
exec "$@"
