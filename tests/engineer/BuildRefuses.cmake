# What the build refuses to make: an engineer whose declaration disagrees
# with the build about its edit-time side, and two engineers with one
# identifier. Each refusal beside the case that the build accepts, so that a
# refusal for any other reason shows.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<project root> -P BuildRefuses.cmake
if(DEFINED RECORD)
  # Run by the script itself: records two engineers, as vek_add_engineer does.
  include(${SOURCE_DIR}/cmake/Engineer.cmake)
  string(REPLACE "," ";" identifiers "${RECORD}")
  set(n 0)
  foreach(identifier IN LISTS identifiers)
    math(EXPR n "${n} + 1")
    vek_record_engineer(Engineer${n} IDENTIFIER ${identifier} DESCRIPTION "Engineer ${n}"
      TEXTS Texts${n}.h TEXTS_NAMESPACE vek::e${n})
  endforeach()
  return()
endif()

function(expect what result output wanted_result wanted_text)
  if(wanted_result STREQUAL "accepts" AND NOT result EQUAL 0)
    message(SEND_ERROR "${what}: refused, but should be accepted:\n${output}")
  elseif(wanted_result STREQUAL "refuses" AND (result EQUAL 0 OR NOT output MATCHES "${wanted_text}"))
    message(SEND_ERROR "${what}: should be refused (${wanted_text}), result ${result}:\n${output}")
  else()
    message(STATUS "${what}: ${wanted_result}")
  endif()
endfunction()

#        run-time only  edit-time side named                               expected
set(cases
  "1|nullptr|accepts|-"
  "1|kSomeEditTime|refuses|deleted"
  "0|kSomeEditTime|accepts|-"
  "0|nullptr|refuses|deleted")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 runtime_only)
  list(GET fields 1 side)
  list(GET fields 2 wanted)
  list(GET fields 3 text)
  execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -I${SOURCE_DIR} -DVEK_ENGINEER_RUN_TIME_ONLY=${runtime_only}
            "-DVEK_TEST_EDIT_TIME=${side}" ${SOURCE_DIR}/tests/engineer/DeclarationOfTheBuild.cpp
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  expect("declaration naming ${side}, built run-time only ${runtime_only}" "${result}" "${output}" ${wanted} "${text}")
endforeach()

foreach(pair "VEWV,VEAS|accepts|-" "VEWV,VEWV|refuses|already has")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 identifiers)
  list(GET pair 1 wanted)
  list(GET pair 2 text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DRECORD=${identifiers} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  expect("two engineers with the identifiers ${identifiers}" "${result}" "${output}" ${wanted} "${text}")
endforeach()
