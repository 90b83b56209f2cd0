# vek_add_engineer(NAME <lib> IDENTIFIER <four characters> STREAM_KIND <0x + 8 hex digits>
#                  DESCRIPTION <text> TEXTS <header> TEXTS_NAMESPACE <namespace> [RUNTIME_ONLY]
#                  [TESTS_ONLY]
#                  SOURCES ... [LIBS ...] [WIN32_SOURCES ...] [WIN32_LIBS ...])
# Builds the engineer's code with the framework (framework/, and its edit-time
# side unless RUNTIME_ONLY) and the contract (engineer/) once as an object
# library (linked by its tests, which bring their own heap) and the host
# extension <lib>.mfx from it with the product heap, laid out in
# dist/Extensions. On Windows its .def file is made from the one export list
# of every engineer.
# Each engineer is recorded on the one list of what ships (vek_record_engineer
# below); vek_write_engineer_list hands that list to the release, its checks,
# the tests and vekhost. TEXTS is the header, from the engineer's folder, that
# holds the engineer's kIdentifier, kStreamKind, kTable, kDefaultExtensionList
# and kMaskedCacheAction in the namespace TEXTS_NAMESPACE; the build checks
# that the first two are the IDENTIFIER and STREAM_KIND given here, and
# refuses two engineers with one identifier or one stream kind. TESTS_ONLY
# marks an engineer that only the tests build: it is on the list like the
# others, and the demo leaves it out of what it shows.
# docs/ENGINEERS.md says how to add an engineer.
# Writes <lib>.def from framework/EngineerExports.txt: undecorated names for
# the stdcall functions. Sets `out` to its path.
function(vek_engineer_def name out)
  set(list ${CMAKE_SOURCE_DIR}/framework/EngineerExports.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines REGEX "^[A-Za-z]")
  set(text "; Exports of ${name}.mfx, made from framework/EngineerExports.txt.\nLIBRARY ${name}.mfx\nEXPORTS\n")
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 export)
    list(GET fields 1 bytes)
    string(APPEND text "    ${export} = ${export}@${bytes}\n")
  endforeach()
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  file(CONFIGURE OUTPUT ${def} CONTENT "${text}" @ONLY)
  set(${out} ${def} PARENT_SCOPE)
endfunction()

# A shipped Windows DLL's preferred load address, from its name alone: the
# linker's automatic one is a hash of the output path, so two build folders
# made different bytes. (The libraries are relocatable and load wherever the
# system puts them; this is only the address written into the header.)
function(vek_fixed_image_base target)
  if(VEK_WIN32)
    string(SHA1 hash "${target}")
    string(SUBSTRING "${hash}" 0 3 high)
    target_link_options(${target} PRIVATE "-Wl,--image-base,0x6${high}0000")
  endif()
endfunction()

# vek_version_resource(<target> FILE <name> DESCRIPTION <text>): the version
# resource of a Windows binary the release ships; an .exe gets VFT_APP.
function(vek_version_resource target)
  cmake_parse_arguments(RES "" "FILE;DESCRIPTION" "" ${ARGN})
  if(NOT VEK_WIN32)
    return()
  endif()
  set(RES_TYPE VFT_DLL)
  if(RES_FILE MATCHES "\\.exe$")
    set(RES_TYPE VFT_APP)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}Version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionResource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# The one list of engineers, in the order they are added. Once it is written
# (vek_write_engineer_list) it is closed: an engineer recorded after that
# would be missing from every copy of it, so recording one then stops the
# configure, and so does a configure that records engineers and never writes
# the list.
set_property(GLOBAL PROPERTY VEK_ENGINEERS "")
set_property(GLOBAL PROPERTY VEK_ENGINEER_LIST_WRITTEN "")

function(vek_check_engineer_list_written)
  get_property(engineers GLOBAL PROPERTY VEK_ENGINEERS)
  get_property(written GLOBAL PROPERTY VEK_ENGINEER_LIST_WRITTEN)
  if(engineers AND NOT written)
    message(FATAL_ERROR "the engineers ${engineers} are recorded, but the list of engineers is never written: "
                        "call vek_write_engineer_list() in the top-level CMakeLists.txt after the last engineer's folder")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vek_check_engineer_list_written)

# Records an engineer on the list; a second engineer with an identifier or a
# stream kind already on it stops the build, as the host tells engineers
# apart by the one and the core tells their streams apart by the other.
function(vek_record_engineer name)
  cmake_parse_arguments(REC "RUNTIME_ONLY;TESTS_ONLY" "IDENTIFIER;STREAM_KIND;DESCRIPTION;TEXTS;TEXTS_NAMESPACE;IMPORTS" ""
                        ${ARGN})
  get_property(written GLOBAL PROPERTY VEK_ENGINEER_LIST_WRITTEN)
  if(written)
    message(FATAL_ERROR "engineer ${name} is added after the list of engineers was written (${written}), so the "
                        "release, its checks, the tests and vekhost would not know it: add its folder above "
                        "vek_write_engineer_list() (docs/ENGINEERS.md)")
  endif()
  foreach(field IDENTIFIER STREAM_KIND DESCRIPTION TEXTS TEXTS_NAMESPACE)
    if(NOT REC_${field})
      message(FATAL_ERROR "engineer ${name}: no ${field}")
    endif()
  endforeach()
  if(NOT REC_IDENTIFIER MATCHES "^[ -~][ -~][ -~][ -~]$")
    message(FATAL_ERROR "engineer ${name}: the identifier '${REC_IDENTIFIER}' is not four printable characters")
  endif()
  if(NOT REC_STREAM_KIND MATCHES "^0[xX][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$")
    message(FATAL_ERROR "engineer ${name}: the stream kind '${REC_STREAM_KIND}' is not 0x and eight hexadecimal digits")
  endif()
  # One spelling, so that 0x4157566f and 0x4157566F are seen to be alike.
  string(SUBSTRING "${REC_STREAM_KIND}" 2 8 digits)
  string(TOUPPER "${digits}" digits)
  set(REC_STREAM_KIND "0x${digits}")
  get_property(engineers GLOBAL PROPERTY VEK_ENGINEERS)
  foreach(other IN LISTS engineers)
    get_property(other_identifier GLOBAL PROPERTY VEK_ENGINEER_${other}_IDENTIFIER)
    get_property(other_kind GLOBAL PROPERTY VEK_ENGINEER_${other}_STREAM_KIND)
    if(other STREQUAL name)
      message(FATAL_ERROR "engineer ${name} is added twice")
    elseif(other_identifier STREQUAL REC_IDENTIFIER)
      message(FATAL_ERROR "engineer ${name} has the identifier '${REC_IDENTIFIER}', which ${other} already has: "
                          "the host tells engineers apart by it, so each needs its own")
    elseif(other_kind STREQUAL REC_STREAM_KIND)
      message(FATAL_ERROR "engineer ${name} has the stream kind ${REC_STREAM_KIND}, which ${other} already has: "
                          "the core tells the engineers' streams apart by it, so each needs its own")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VEK_ENGINEERS ${name})
  if(REC_RUNTIME_ONLY)
    set(runtime_only 1)
  else()
    set(runtime_only 0)
  endif()
  set_property(GLOBAL PROPERTY VEK_ENGINEER_${name}_RUNTIME_ONLY ${runtime_only})
  set_property(GLOBAL PROPERTY VEK_ENGINEER_${name}_TESTS_ONLY ${REC_TESTS_ONLY})
  foreach(field IDENTIFIER STREAM_KIND DESCRIPTION TEXTS TEXTS_NAMESPACE IMPORTS)
    set_property(GLOBAL PROPERTY VEK_ENGINEER_${name}_${field} "${REC_${field}}")
  endforeach()
endfunction()

# Writes the list where its readers find it, and sets VEK_ENGINEER_TARGETS
# (the engineers' library targets) for the rest of the build:
#   engineers.txt in the build folder, for the scripts: one line an engineer,
#     "<file> <identifier> run-time-only|edit-time <shipped DLLs it imports,
#     comma-separated, or -> <description>";
#   engineers-tests-only.txt beside it: the libraries of those of them that
#     only the tests build (TESTS_ONLY), one a line;
#   vek/BuiltEngineers.h (target vek_engineer_list): the same as C++ data;
#   vek/BuiltEngineerTexts.h: each engineer's text table, with its
#     identifier and stream kind checked against the recorded ones at
#     compile time.
# Closes the list: an engineer recorded afterwards stops the configure.
function(vek_write_engineer_list)
  get_property(engineers GLOBAL PROPERTY VEK_ENGINEERS)
  file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
  set_property(GLOBAL PROPERTY VEK_ENGINEER_LIST_WRITTEN "${where}")
  set(dir ${CMAKE_BINARY_DIR}/engineer-list)
  set(lines "")
  set(tests_only "")
  set(rows "")
  set(includes "")
  set(texts "")
  set(checks "")
  foreach(name IN LISTS engineers)
    foreach(field RUNTIME_ONLY TESTS_ONLY IDENTIFIER STREAM_KIND DESCRIPTION TEXTS TEXTS_NAMESPACE IMPORTS)
      get_property(${field} GLOBAL PROPERTY VEK_ENGINEER_${name}_${field})
    endforeach()
    set(kind edit-time)
    set(runtime false)
    if(RUNTIME_ONLY)
      set(kind run-time-only)
      set(runtime true)
    endif()
    set(imports -)
    set(imported "")
    if(IMPORTS)
      string(REPLACE ";" "," imports "${IMPORTS}")
      set(imported "${imports}")
    endif()
    string(APPEND lines "${name}.mfx ${IDENTIFIER} ${kind} ${imports} ${DESCRIPTION}\n")
    if(TESTS_ONLY)
      string(APPEND tests_only "${name}.mfx\n")
    endif()
    string(SUBSTRING "${IDENTIFIER}" 0 1 c0)
    string(SUBSTRING "${IDENTIFIER}" 1 1 c1)
    string(SUBSTRING "${IDENTIFIER}" 2 1 c2)
    string(SUBSTRING "${IDENTIFIER}" 3 1 c3)
    set(fourcc "FourCC('${c0}', '${c1}', '${c2}', '${c3}')")
    string(APPEND rows "    {\"${name}.mfx\", ${runtime}, ${fourcc}, ${STREAM_KIND}u, \"${imported}\", \"${DESCRIPTION}\"},\n")
    string(APPEND includes "#include \"${TEXTS}\"\n")
    string(APPEND texts "    {${TEXTS_NAMESPACE}::kIdentifier, ${TEXTS_NAMESPACE}::kTable, ${TEXTS_NAMESPACE}::kDefaultExtensionList,\n"
                        "     ${TEXTS_NAMESPACE}::kMaskedCacheAction},\n")
    string(APPEND checks "static_assert(${TEXTS_NAMESPACE}::kIdentifier == ${fourcc},\n"
                         "              \"${TEXTS}: kIdentifier is not the identifier ${name} is added with\");\n"
                         "static_assert(${TEXTS_NAMESPACE}::kStreamKind == ${STREAM_KIND}u,\n"
                         "              \"${TEXTS}: kStreamKind is not the stream kind ${name} is added with\");\n"
                         "static_assert(${TEXTS_NAMESPACE}::kMaskedCacheAction == kNoAce ||\n"
                         "                  HasRow(${TEXTS_NAMESPACE}::kTable, AceKind::Action, ${TEXTS_NAMESPACE}::kMaskedCacheAction),\n"
                         "              \"${TEXTS}: kMaskedCacheAction is no action of its kTable\");\n")
  endforeach()
  set(made "Made by the build from the engineers that vek_add_engineer records (cmake/Engineer.cmake).")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/engineers.txt CONTENT "${lines}" @ONLY)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/engineers-tests-only.txt CONTENT "${tests_only}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/vek/BuiltEngineers.h CONTENT "// ${made}
#pragma once

#include <cstdint>

#include \"engineer/Boundary.h\"

namespace vek {

struct BuiltEngineer {
    const char* file;         // in the Extensions folder
    bool runTimeOnly;         // no edit-time side
    uint32_t identifier;      // as the engineer reports it
    uint32_t streamKind;      // the kind tag of its stream records
    const char* imports;      // the shipped DLLs it imports, comma-separated; \"\" for none
    const char* description;  // its version resource's
};

inline constexpr BuiltEngineer kBuiltEngineers[] = {
${rows}};

}  // namespace vek
" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/vek/BuiltEngineerTexts.h CONTENT "// ${made}
#pragma once

#include \"framework/Ace.h\"
#include \"vek/BuiltEngineers.h\"
${includes}
namespace vek {

struct BuiltEngineerTexts {
    uint32_t identifier;
    AceTable table;
    const char* defaultExtensions;  // an object's file types when nothing is stored
    int16_t maskedCacheAction;      // the action that caches a file through the engineer a mask picks, or kNoAce
};

inline constexpr BuiltEngineerTexts kBuiltEngineerTexts[] = {
${texts}};

${checks}
}  // namespace vek
" @ONLY)
  add_library(vek_engineer_list INTERFACE)
  target_include_directories(vek_engineer_list INTERFACE ${dir} ${CMAKE_SOURCE_DIR})
  set(targets "")
  foreach(name IN LISTS engineers)
    list(APPEND targets ${name})
  endforeach()
  set(VEK_ENGINEER_TARGETS ${targets} PARENT_SCOPE)
endfunction()

function(vek_add_engineer)
  cmake_parse_arguments(ENG "RUNTIME_ONLY;TESTS_ONLY" "NAME;IDENTIFIER;STREAM_KIND;DESCRIPTION;TEXTS;TEXTS_NAMESPACE"
                        "SOURCES;LIBS;WIN32_SOURCES;WIN32_LIBS" ${ARGN})
  # The shipped DLLs the library imports: libsndfile-1.dll when it links libsndfile.
  set(imports "")
  if(sndfile IN_LIST ENG_LIBS)
    set(imports libsndfile-1.dll)
  endif()
  set(flags "")
  foreach(flag RUNTIME_ONLY TESTS_ONLY)
    if(ENG_${flag})
      list(APPEND flags ${flag})
    endif()
  endforeach()
  file(RELATIVE_PATH texts ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${ENG_TEXTS})
  vek_record_engineer(${ENG_NAME} ${flags} IDENTIFIER "${ENG_IDENTIFIER}" STREAM_KIND "${ENG_STREAM_KIND}"
    DESCRIPTION "${ENG_DESCRIPTION}"
    TEXTS ${texts} TEXTS_NAMESPACE ${ENG_TEXTS_NAMESPACE} IMPORTS ${imports})
  set(objects ${ENG_NAME}_objects)
  add_library(${objects} OBJECT ${ENG_SOURCES})
  # The framework's sources are compiled here, once for this engineer: linked
  # privately, so that they do not go on to whatever links the objects.
  target_link_libraries(${objects} PRIVATE vek_framework)
  if(ENG_RUNTIME_ONLY)
    target_link_libraries(${objects} PRIVATE vek_framework_run_time_only)
  else()
    target_link_libraries(${objects} PRIVATE vek_framework_edit)
  endif()
  if(VEK_WIN32)
    target_sources(${objects} PRIVATE ${ENG_WIN32_SOURCES})
  endif()
  target_include_directories(${objects} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${objects} PUBLIC vek_contract vek_kit vek_platform ${ENG_LIBS})
  if(VEK_WIN32)
    target_link_libraries(${objects} PUBLIC ${ENG_WIN32_LIBS})
  endif()
  # The declaration's edit-time side follows this (framework/EngineerDeclaration.h).
  if(ENG_RUNTIME_ONLY)
    target_compile_definitions(${objects} PUBLIC VEK_RUN_DATA_WITHOUT_APP_DATA VEK_ENGINEER_RUN_TIME_ONLY=1)
  else()
    target_compile_definitions(${objects} PUBLIC VEK_ENGINEER_RUN_TIME_ONLY=0)
  endif()

  add_library(${ENG_NAME} SHARED $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(${ENG_NAME} PRIVATE ${objects} vek_heap)
  if(VEK_WIN32)
    target_link_libraries(${ENG_NAME} PRIVATE vek_runtime)
  endif()
  set_target_properties(${ENG_NAME} PROPERTIES PREFIX "" SUFFIX ".mfx"
    LIBRARY_OUTPUT_DIRECTORY ${VEK_EXTENSIONS_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${VEK_EXTENSIONS_DIR})
  vek_fixed_image_base(${ENG_NAME})
  vek_version_resource(${ENG_NAME} FILE ${ENG_NAME}.mfx DESCRIPTION "${ENG_DESCRIPTION}")
  if(VEK_WIN32)
    vek_engineer_def(${ENG_NAME} def)
    target_sources(${ENG_NAME} PRIVATE ${def})
    target_link_options(${ENG_NAME} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
endfunction()
