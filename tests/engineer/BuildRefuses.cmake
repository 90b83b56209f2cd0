# What the build refuses to make: an engineer whose declaration disagrees
# with the build about its edit-time side; two engineers with one identifier
# or one stream kind; an engineer added after the list of engineers is
# written, or engineers whose list is never written; a text table whose
# stream kind or masked cache action is not what the build was told. Each
# refusal beside the case that the build accepts, so that a refusal for any
# other reason shows.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<project root> -DWORK_DIR=<scratch folder> -P BuildRefuses.cmake
function(expect what result output wanted_result wanted_text)
  # CMake breaks a message's lines where it likes.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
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

# A configure of a project of its own (no compiler) that includes
# cmake/Engineer.cmake and then runs `body`; the project's folder is `dir`.
function(configure_engineers dir body result_var output_var)
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(EngineerList NONE)\n"
                                   "include(${SOURCE_DIR}/cmake/Engineer.cmake)\n${body}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# vek_record_engineer as vek_add_engineer calls it, engineer N with the
# identifier and stream kind given, its texts in TextsN.h.
function(record_line n identifier kind out)
  set(${out} "vek_record_engineer(Engineer${n} IDENTIFIER ${identifier} STREAM_KIND ${kind} DESCRIPTION \"Engineer ${n}\"
  TEXTS Texts${n}.h TEXTS_NAMESPACE vek::e${n})\n" PARENT_SCOPE)
endfunction()

record_line(1 VEWV 0x4157566F first)
record_line(2 VEAS 0x4441566F second)
set(write "vek_write_engineer_list()\n")
# What                                   engineers and list                       expected
set(cases
  "two engineers, then the list|${first}${second}${write}|accepts|-"
  "one identifier twice|${first}RECORD(2 VEWV 0x4441566F)${write}|refuses|identifier 'VEWV', which Engineer1 already has"
  "one stream kind twice, in two letter cases|${first}RECORD(2 VEAS 0x4157566f)${write}|refuses|stream kind 0x4157566F, which Engineer1 already has"
  "one engineer twice|${first}${first}${write}|refuses|engineer Engineer1 is added twice"
  "an identifier of three characters|RECORD(1 VEW 0x4157566F)${write}|refuses|the identifier 'VEW' is not four printable characters"
  "a stream kind that is no 32-bit hexadecimal number|RECORD(1 VEWV 4157566F)${write}|refuses|stream kind '4157566F' is not 0x and eight hexadecimal digits"
  "an engineer after the list is written|${first}${write}${second}|refuses|Engineer2 is added after the list of engineers was written \\(CMakeLists.txt\\)"
  "engineers and no list|${first}${second}|refuses|Engineer2 are recorded, but the list of engineers is never written")
set(n 0)
foreach(case IN LISTS cases)
  math(EXPR n "${n} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 what)
  list(GET fields 1 body)
  list(GET fields 2 wanted)
  list(GET fields 3 text)
  # RECORD(n identifier kind) stands for a record_line of its own.
  while(body MATCHES "RECORD\\(([0-9]) ([^ ]+) ([^)]+)\\)")
    record_line(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} line)
    string(REPLACE "${CMAKE_MATCH_0}" "${line}" body "${body}")
  endwhile()
  configure_engineers(${WORK_DIR}/list${n} "${body}" result output)
  expect("${what}" "${result}" "${output}" ${wanted} "${text}")
endforeach()

# The accepted list, as the scripts read it: one line an engineer, in order.
file(READ ${WORK_DIR}/list1/build/engineers.txt listed)
set(wanted_list "Engineer1.mfx VEWV edit-time - Engineer 1\nEngineer2.mfx VEAS edit-time - Engineer 2\n")
if(NOT listed STREQUAL wanted_list)
  message(SEND_ERROR "engineers.txt of two engineers:\n${listed}\ninstead of\n${wanted_list}")
endif()

# The accepted list as C++, against text tables that say what the build was
# told and ones that do not.
function(write_texts n identifier kind masked)
  string(REGEX REPLACE "(.)(.)(.)(.)" "'\\1', '\\2', '\\3', '\\4'" chars "${identifier}")
  file(WRITE ${WORK_DIR}/list1/Texts${n}.h "#pragma once
#include \"framework/Ace.h\"
namespace vek::e${n} {
constexpr uint32_t kIdentifier = FourCC(${chars});
constexpr uint32_t kStreamKind = ${kind};
inline constexpr AceText kTexts[] = {{AceKind::Action, 0, \"Act\", nullptr, {0, {}}}};
inline constexpr AceTable kTable = TableOf(kTexts);
inline constexpr char kDefaultExtensionList[] = \".e${n}\";
constexpr int16_t kMaskedCacheAction = ${masked};
}
")
endfunction()
#   identifier, stream kind and masked action of Texts2.h   expected
set(cases
  "VEAS|0x4441566F|0|accepts|-"
  "VEAT|0x4441566F|kNoAce|refuses|Texts2.h: kIdentifier is not the identifier Engineer2 is added with"
  "VEAS|0x4441566E|kNoAce|refuses|Texts2.h: kStreamKind is not the stream kind Engineer2 is added with"
  "VEAS|0x4441566F|1|refuses|Texts2.h: kMaskedCacheAction is no action of its kTable")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 texts2_identifier)
  list(GET fields 1 kind)
  list(GET fields 2 masked)
  list(GET fields 3 wanted)
  list(GET fields 4 text)
  write_texts(1 VEWV 0x4157566F kNoAce)
  write_texts(2 ${texts2_identifier} ${kind} ${masked})
  file(WRITE ${WORK_DIR}/list1/check.cpp "#include \"vek/BuiltEngineerTexts.h\"\n")
  execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -I${WORK_DIR}/list1 -I${WORK_DIR}/list1/build/engineer-list -I${SOURCE_DIR}
            ${WORK_DIR}/list1/check.cpp
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  expect("a text table with the identifier ${texts2_identifier}, the stream kind ${kind} and the masked cache action ${masked}"
         "${result}" "${output}" ${wanted} "${text}")
endforeach()
