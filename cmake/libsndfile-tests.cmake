# Read by libsndfile's own CMake build (as CMAKE_PROJECT_INCLUDE) when
# scripts/check-libsndfile.sh builds libsndfile's test programs: they link the
# library that cmake/build-libsndfile.sh built, not one built in the test tree.
#
#   VEK_TESTED_SNDFILE   the library: libsndfile.so.1, or the DLL's import library
#   VEK_TESTED_INCLUDE   the folder of its installed sndfile.h
#   VEK_INSIDE_PROGRAMS  the programs that test the library's internal
#                        functions, which a shared library does not export:
#                        they keep the tree's own (static) build of them
#
# libsndfile declares tests/win32_ordinal_test.c but leaves it out of its CMake
# build; for a Windows DLL it is built here, as its other build does.
foreach(var VEK_TESTED_SNDFILE VEK_TESTED_INCLUDE)
  if(NOT ${var})
    message(FATAL_ERROR "libsndfile-tests.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${VEK_TESTED_SNDFILE}")
  message(FATAL_ERROR "libsndfile-tests.cmake: ${VEK_TESTED_SNDFILE} is missing")
endif()

function(vek_link_tested_sndfile)
  if(NOT BUILD_TESTING OR NOT TARGET test_utils)
    message(FATAL_ERROR "libsndfile-tests.cmake: libsndfile's build declares no test programs")
  endif()
  add_library(vek_tested_sndfile SHARED IMPORTED)
  if(WIN32)
    set_target_properties(vek_tested_sndfile PROPERTIES IMPORTED_IMPLIB "${VEK_TESTED_SNDFILE}")
  else()
    set_target_properties(vek_tested_sndfile PROPERTIES IMPORTED_LOCATION "${VEK_TESTED_SNDFILE}"
                                                        IMPORTED_SONAME libsndfile.so.1)
  endif()
  set_target_properties(vek_tested_sndfile PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VEK_TESTED_INCLUDE}")

  if(WIN32 AND NOT TARGET win32_ordinal_test)
    add_executable(win32_ordinal_test tests/win32_ordinal_test.c)
    target_link_libraries(win32_ordinal_test PRIVATE sndfile test_utils)
  endif()
  # Every target of the tree but the library itself: its list of test
  # targets (SNDFILE_TEST_TARGETS) leaves some test programs out.
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  list(REMOVE_ITEM targets sndfile)
  set(repointed 0)
  foreach(target IN LISTS targets)
    # (libsndfile's policies predate if(IN_LIST).)
    list(FIND VEK_INSIDE_PROGRAMS ${target} inside)
    get_target_property(type ${target} TYPE)
    if(NOT inside EQUAL -1 OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${target} ${property})
      if(libraries)
        list(TRANSFORM libraries REPLACE "^sndfile$" vek_tested_sndfile)
        list(TRANSFORM libraries REPLACE "^\\$<LINK_ONLY:sndfile>$" "$<LINK_ONLY:vek_tested_sndfile>")
        set_property(TARGET ${target} PROPERTY ${property} "${libraries}")
      endif()
    endforeach()
    # Nothing of the tree's own library may be left in the link.
    get_target_property(libraries ${target} LINK_LIBRARIES)
    list(FIND libraries sndfile own)
    list(FIND libraries SndFile::sndfile own_alias)
    if(NOT own EQUAL -1 OR NOT own_alias EQUAL -1)
      message(FATAL_ERROR "libsndfile-tests.cmake: ${target} still links the tree's own libsndfile")
    endif()
    if(NOT type STREQUAL STATIC_LIBRARY)
      math(EXPR repointed "${repointed} + 1")
    endif()
  endforeach()
  message(STATUS "libsndfile's test programs: ${repointed} link ${VEK_TESTED_SNDFILE}")
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL vek_link_tested_sndfile)
