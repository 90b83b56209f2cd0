# Which mingw-w64 toolchain pairs the configure builds with
# (cmake/MingwPair.cmake): the verified pair; another pair only when
# VEK_MINGW_PAIR_VERIFIED, given to CMake or in the environment, names that
# very pair, and then with a warning.
#   cmake -DSOURCE_DIR=<project root> -P MingwPair.cmake
cmake_minimum_required(VERSION 3.20)
if(DEFINED GCC)
  # Run by the script itself: one configure's check.
  include(${SOURCE_DIR}/cmake/MingwPair.cmake)
  vek_check_mingw_pair(${GCC} ${MINGW})
  return()
endif()

#  GCC/mingw-w64  VEK_MINGW_PAIR_VERIFIED (-D)  (environment)  expected   output
set(cases
  "12.0|10.0|-|-|accepts|^$"
  "12.0|10.0|13.2/11.0|-|accepts|^$"
  "13.2|11.0|-|-|refuses|GCC 13.2 with mingw-w64 11.0\\. Verify .*-DVEK_MINGW_PAIR_VERIFIED=13.2/11.0"
  "13.2|11.0|13.2/11.0|-|accepts|CMake Warning.*VEK_MINGW_PAIR_VERIFIED says so"
  "13.2|11.0|-|13.2/11.0|accepts|CMake Warning.*VEK_MINGW_PAIR_VERIFIED says so"
  "13.2|11.0|13.1/11.0|-|refuses|names 13.1/11.0, another pair"
  "13.2|11.0|-|12.0/10.0|refuses|names 12.0/10.0, another pair"
  "12.0|11.0|-|-|refuses|GCC 12.0 with mingw-w64 11.0\\. Verify"
  "unknown|unknown|-|-|refuses|GCC unknown with mingw-w64 unknown\\. Verify")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 gcc)
  list(GET fields 1 mingw)
  list(GET fields 2 claim)
  list(GET fields 3 env_claim)
  list(GET fields 4 wanted)
  list(GET fields 5 text)
  set(define "")
  if(NOT claim STREQUAL "-")
    set(define "-DVEK_MINGW_PAIR_VERIFIED=${claim}")
  endif()
  set(environment --unset=VEK_MINGW_PAIR_VERIFIED)
  if(NOT env_claim STREQUAL "-")
    set(environment VEK_MINGW_PAIR_VERIFIED=${env_claim})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment}
            ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DGCC=${gcc} -DMINGW=${mingw} ${define}
            -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE "\n" " " flat "${output}")
  string(REGEX REPLACE " +" " " flat "${flat}")
  set(what "GCC ${gcc} with mingw-w64 ${mingw}, VEK_MINGW_PAIR_VERIFIED ${claim} (environment ${env_claim})")
  if(wanted STREQUAL "accepts" AND NOT result EQUAL 0)
    message(SEND_ERROR "${what}: refused, but should be accepted:\n${output}")
  elseif(wanted STREQUAL "refuses" AND result EQUAL 0)
    message(SEND_ERROR "${what}: accepted, but should be refused:\n${output}")
  elseif(NOT flat MATCHES "${text}")
    message(SEND_ERROR "${what}: the output does not match '${text}':\n${output}")
  else()
    message(STATUS "${what}: ${wanted}")
  endif()
endforeach()
