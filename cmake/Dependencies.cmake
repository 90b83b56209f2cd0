# libsndfile: built once per build tree from the pinned Debian source packages
# (cmake/pinned-sources.txt) with our patches (cmake/patches/), its codec
# libraries built from theirs and linked in: for Windows a DLL made by the
# mingw toolchain, on Linux a shared library of the build's architecture, so
# that every build decodes with the same code. The script returns at once
# when its cached result is of its own version, so it runs at every
# configure.
# What is made once for every build tree of this source tree: the Linux
# libsndfile of each architecture, the world-sounds test's files.
set(VEK_SHARED_DEPS_DIR ${CMAKE_SOURCE_DIR}/build/shared CACHE PATH
    "What is made once for every build tree of this source tree")
if(VEK_WIN32)
  set(VEK_SNDFILE_DIR ${CMAKE_BINARY_DIR}/libsndfile-win32)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/cmake/build-libsndfile.sh ${VEK_SNDFILE_DIR}
                  RESULT_VARIABLE sndfile_result)
  if(NOT sndfile_result EQUAL 0)
    message(FATAL_ERROR "libsndfile-1.dll could not be built")
  endif()
  add_library(sndfile SHARED IMPORTED GLOBAL)
  set_target_properties(sndfile PROPERTIES
    IMPORTED_IMPLIB ${VEK_SNDFILE_DIR}/lib/libsndfile.dll.a
    IMPORTED_LOCATION ${VEK_SNDFILE_DIR}/bin/libsndfile-1.dll
    INTERFACE_INCLUDE_DIRECTORIES ${VEK_SNDFILE_DIR}/include)
  file(MAKE_DIRECTORY ${VEK_DIST_DIR}/Extensions)
  file(COPY ${VEK_SNDFILE_DIR}/bin/libsndfile-1.dll DESTINATION ${VEK_DIST_DIR})
else()
  # The same patched reader and codecs as the DLL's, built from the same
  # sources for the build's architecture, so that every build decodes alike.
  # It is built once for all the Linux trees of an architecture (host,
  # memcheck, tsan, bench link the same library); the script takes a lock on
  # its folder. The fuzz tree's is compiled by clang with the fuzzer's
  # coverage and the sanitizers, so that the fuzzer sees inside the decoder.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(sndfile_arch i386)
  elseif(VEK_FUZZ)
    set(sndfile_arch amd64-fuzz)
  else()
    set(sndfile_arch amd64)
  endif()
  set(VEK_SNDFILE_DIR ${VEK_SHARED_DEPS_DIR}/libsndfile-linux-${sndfile_arch})
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/cmake/build-libsndfile.sh --linux ${sndfile_arch} ${VEK_SNDFILE_DIR}
                  RESULT_VARIABLE sndfile_result)
  if(NOT sndfile_result EQUAL 0)
    message(FATAL_ERROR "libsndfile could not be built for ${sndfile_arch}")
  endif()
  add_library(sndfile SHARED IMPORTED GLOBAL)
  set_target_properties(sndfile PROPERTIES
    IMPORTED_LOCATION ${VEK_SNDFILE_DIR}/lib/libsndfile.so.1
    IMPORTED_SONAME libsndfile.so.1
    INTERFACE_INCLUDE_DIRECTORIES ${VEK_SNDFILE_DIR}/include)
endif()

# The test programs' own code and googletest's, in the optimised trees:
# lightly optimised, with line tables only (a backtrace and valgrind's
# reports still name the file and line). What they test keeps the tree's
# flags: the libraries they link, the DLLs and plug-ins they load.
# googletest's templates under -O3 -g took two and a half times as long to
# compile, and made most of those trees' build time and of the win32
# programs' size.
function(vek_test_program_code target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Release,RelWithDebInfo>:-O1;-g1>")
endfunction()

# googletest: the 64-bit Linux trees link Debian's built libraries (the
# same version as its sources below), which cost a fresh host and memcheck
# tree about 40 s of processor time to compile. The others compile the
# sources: the 32-bit trees define _FILE_OFFSET_BITS=64, with which
# googletest's inline stat wrappers would disagree with a library built
# without it; the Windows tree has no such library; and ThreadSanitizer's
# tree wants every function that the test's threads run instrumented.
if(VEK_TESTS AND NOT VEK_WIN32 AND NOT VEK_TSAN AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_package(GTest 1.12 CONFIG REQUIRED)
  # The names the test programs link, as the sources' build names them.
  foreach(googletest_target gtest gtest_main gmock gmock_main)
    add_library(${googletest_target} INTERFACE)
    target_link_libraries(${googletest_target} INTERFACE GTest::${googletest_target})
  endforeach()
elseif(VEK_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(googletest_target gtest gtest_main gmock gmock_main)
    vek_test_program_code(${googletest_target})
  endforeach()
endif()
