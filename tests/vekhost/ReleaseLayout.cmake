# vekhost laid out as the release unpacks (the program, its plug-ins in
# Extensions beside it) and run by its full path from another folder, with
# no arguments and with check: it must find its plug-ins without being told.
#   cmake -DVEKHOST=... -DEXTENSIONS=... -DLAYOUT=... -DSOUND=... [-DRUN=EMULATOR] -P ReleaseLayout.cmake
# RUN is the build's emulator (the 32-bit build's scripts/i386-run.sh): run
# bare under qemu-user, a sanitized 32-bit program spins at its exit in
# LeakSanitizer and never ends.
file(REMOVE_RECURSE ${LAYOUT})
file(MAKE_DIRECTORY ${LAYOUT}/release/Extensions ${LAYOUT}/elsewhere)
file(COPY ${VEKHOST} DESTINATION ${LAYOUT}/release)
file(GLOB plugins ${EXTENSIONS}/Vek*.mfx)
file(COPY ${plugins} DESTINATION ${LAYOUT}/release/Extensions)
get_filename_component(program ${VEKHOST} NAME)

function(expect what status pattern)
  execute_process(COMMAND ${RUN} ${LAYOUT}/release/${program} ${ARGN} WORKING_DIRECTORY ${LAYOUT}/elsewhere
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got STREQUAL status OR NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: exit ${got} (expected ${status}), output:\n${out}${err}")
  endif()
endfunction()

expect("no arguments" 0 "Advanced Sound.*PCM WAVE|PCM WAVE.*Advanced Sound")
expect("check" 0 "\n  verdict: +the game plays it through PCM WAVE\n" check ${SOUND})
