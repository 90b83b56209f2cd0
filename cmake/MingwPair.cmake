# The mingw-w64 toolchain pairs platform/win32/RuntimeThreads.cpp was
# verified with, as GCC/mingw-w64 versions the compiler's own macros give
# (Debian 12's gcc-mingw-w64 12.2.0 calls itself 12.0). The file rests on
# facts of its toolchain and loader (its head lists them; docs/BUILDING.md),
# so another pair stops the configure with what to verify, unless
# VEK_MINGW_PAIR_VERIFIED names that very pair: a value left in a cache by an
# older toolchain does not let a newer one through.
set(VEK_VERIFIED_MINGW_PAIRS "12.0/10.0")

# vek_check_mingw_pair(GCC_VERSION MINGW_VERSION)
function(vek_check_mingw_pair gcc_version mingw_version)
  set(pair "${gcc_version}/${mingw_version}")
  if(pair IN_LIST VEK_VERIFIED_MINGW_PAIRS)
    return()
  endif()
  set(claimed "${VEK_MINGW_PAIR_VERIFIED}")
  if(claimed STREQUAL "")
    set(claimed "$ENV{VEK_MINGW_PAIR_VERIFIED}")
  endif()
  if(claimed STREQUAL pair)
    message(WARNING "platform/win32/RuntimeThreads.cpp: GCC ${gcc_version} with mingw-w64 ${mingw_version} is "
      "built as verified because VEK_MINGW_PAIR_VERIFIED says so; the verified pairs are ${VEK_VERIFIED_MINGW_PAIRS} "
      "(cmake/MingwPair.cmake).")
    return()
  endif()
  if(claimed STREQUAL "")
    set(claim_text "")
  else()
    set(claim_text " (VEK_MINGW_PAIR_VERIFIED names ${claimed}, another pair)")
  endif()
  message(FATAL_ERROR "platform/win32/RuntimeThreads.cpp was verified with GCC/mingw-w64 ${VEK_VERIFIED_MINGW_PAIRS}; "
    "this is GCC ${gcc_version} with mingw-w64 ${mingw_version}${claim_text}. Verify that libstdc++ asks only for the "
    "ten pthread functions the file defines (the link fails otherwise), that the static initialisers are still the "
    "ones it asserts (the build fails otherwise), and that test_dist_win32 passes under Wine and on Windows: each "
    "library, loaded and unloaded over and over, gives back every handle, TLS index and heap byte, and "
    "RuntimeExercise.dll does not trap (the loader calls the TLS callback before the entry point, and the release "
    "runs after every other destructor but libgcc's unwind-table deregistration). Then add ${pair} to "
    "VEK_VERIFIED_MINGW_PAIRS in cmake/MingwPair.cmake, or, to build with it meanwhile, configure with "
    "-DVEK_MINGW_PAIR_VERIFIED=${pair} (or set it in the environment).")
endfunction()
