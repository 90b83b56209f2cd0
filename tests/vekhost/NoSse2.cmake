# The 32-bit vekhost on emulated processors without SSE2 and, as the control,
# on one with it: without, it says why it stops (on a Pentium II qemu refuses
# SSE2's instructions, so an instruction run before the question would stop
# the program instead); with, it runs.
#   cmake -DVEKHOST=... -DRUN=... -P NoSse2.cmake
# RUN is scripts/i386-run.sh, made to emulate (VEK_I386=emulated) on any
# machine; QEMU_CPU is qemu's own setting.
set(ENV{VEK_I386} emulated)

function(expect cpu status pattern)
  set(ENV{QEMU_CPU} ${cpu})
  execute_process(COMMAND ${RUN} ${VEKHOST} --version RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got STREQUAL status OR NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "on a ${cpu}: exit ${got} (expected ${status}), output:\n${out}${err}")
  endif()
endfunction()

set(refusal "^vekhost: this processor has no SSE2, which vekhost needs")
expect(coreduo 0 "^vekhost [0-9]+\\.[0-9]+\\.[0-9]+\n$")
expect(pentium3 1 "${refusal}")
expect(pentium2 1 "${refusal}")
