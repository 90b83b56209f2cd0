# vek_add_engineer(NAME <lib> IDENTIFIER <four characters> DESCRIPTION <text>
#                  TEXTS <header> TEXTS_NAMESPACE <namespace> [RUNTIME_ONLY]
#                  SOURCES ... [LIBS ...] [WIN32_SOURCES ...] [WIN32_LIBS ...])
# Builds the engineer's code with the framework (framework/, and its edit-time
# side unless RUNTIME_ONLY) and the contract (engineer/) once as an object
# library (linked by its tests, which bring their own heap) and the host
# extension <lib>.mfx from it with the product heap, laid out in
# dist/Extensions. On Windows its .def file is made from the one export list
# of every engineer.
# Each engineer is recorded on the one list of what ships (vek_record_engineer
# below); vek_write_engineer_list hands that list to the release, its checks,
# the tests and vekhost. TEXTS is the header, from the project's root, that
# holds the engineer's kIdentifier, kTable and kDefaultExtensionList in the
# namespace TEXTS_NAMESPACE.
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

# The one list of engineers, in the order they are added.
set_property(GLOBAL PROPERTY VEK_ENGINEERS "")

# Records an engineer on the list; a second engineer with an identifier
# already on it stops the build, as the host tells engineers apart by it.
function(vek_record_engineer name)
  cmake_parse_arguments(REC "RUNTIME_ONLY" "IDENTIFIER;DESCRIPTION;TEXTS;TEXTS_NAMESPACE;IMPORTS" "" ${ARGN})
  foreach(field IDENTIFIER DESCRIPTION TEXTS TEXTS_NAMESPACE)
    if(NOT REC_${field})
      message(FATAL_ERROR "engineer ${name}: no ${field}")
    endif()
  endforeach()
  if(NOT REC_IDENTIFIER MATCHES "^[ -~][ -~][ -~][ -~]$")
    message(FATAL_ERROR "engineer ${name}: the identifier '${REC_IDENTIFIER}' is not four printable characters")
  endif()
  get_property(engineers GLOBAL PROPERTY VEK_ENGINEERS)
  foreach(other IN LISTS engineers)
    get_property(other_identifier GLOBAL PROPERTY VEK_ENGINEER_${other}_IDENTIFIER)
    if(other STREQUAL name)
      message(FATAL_ERROR "engineer ${name} is added twice")
    elseif(other_identifier STREQUAL REC_IDENTIFIER)
      message(FATAL_ERROR "engineer ${name} has the identifier '${REC_IDENTIFIER}', which ${other} already has: "
                          "the host tells engineers apart by it, so each needs its own")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VEK_ENGINEERS ${name})
  if(REC_RUNTIME_ONLY)
    set(runtime_only 1)
  else()
    set(runtime_only 0)
  endif()
  set_property(GLOBAL PROPERTY VEK_ENGINEER_${name}_RUNTIME_ONLY ${runtime_only})
  foreach(field IDENTIFIER DESCRIPTION TEXTS TEXTS_NAMESPACE IMPORTS)
    set_property(GLOBAL PROPERTY VEK_ENGINEER_${name}_${field} "${REC_${field}}")
  endforeach()
endfunction()

# Writes the list where its readers find it, and sets VEK_ENGINEER_TARGETS
# (the engineers' library targets) for the rest of the build:
#   engineers.txt in the build folder, for the scripts: one line an engineer,
#     "<file> <identifier> run-time-only|edit-time <shipped DLLs it imports,
#     comma-separated, or -> <description>";
#   vek/BuiltEngineers.h (target vek_engineer_list): the same as C++ data;
#   vek/BuiltEngineerTexts.h: each engineer's text table, with its
#     identifier checked against the recorded one at compile time.
function(vek_write_engineer_list)
  get_property(engineers GLOBAL PROPERTY VEK_ENGINEERS)
  set(dir ${CMAKE_BINARY_DIR}/engineer-list)
  set(lines "")
  set(rows "")
  set(includes "")
  set(texts "")
  set(checks "")
  foreach(name IN LISTS engineers)
    foreach(field RUNTIME_ONLY IDENTIFIER DESCRIPTION TEXTS TEXTS_NAMESPACE IMPORTS)
      get_property(${field} GLOBAL PROPERTY VEK_ENGINEER_${name}_${field})
    endforeach()
    set(kind edit-time)
    set(runtime false)
    if(RUNTIME_ONLY)
      set(kind run-time-only)
      set(runtime true)
    endif()
    set(imports -)
    if(IMPORTS)
      string(REPLACE ";" "," imports "${IMPORTS}")
    endif()
    string(APPEND lines "${name}.mfx ${IDENTIFIER} ${kind} ${imports} ${DESCRIPTION}\n")
    string(SUBSTRING "${IDENTIFIER}" 0 1 c0)
    string(SUBSTRING "${IDENTIFIER}" 1 1 c1)
    string(SUBSTRING "${IDENTIFIER}" 2 1 c2)
    string(SUBSTRING "${IDENTIFIER}" 3 1 c3)
    set(fourcc "FourCC('${c0}', '${c1}', '${c2}', '${c3}')")
    string(APPEND rows "    {\"${name}.mfx\", ${runtime}, ${fourcc}, \"${DESCRIPTION}\"},\n")
    string(APPEND includes "#include \"${TEXTS}\"\n")
    string(APPEND texts "    {${TEXTS_NAMESPACE}::kIdentifier, ${TEXTS_NAMESPACE}::kTable, ${TEXTS_NAMESPACE}::kDefaultExtensionList},\n")
    string(APPEND checks "static_assert(${TEXTS_NAMESPACE}::kIdentifier == ${fourcc},\n"
                         "              \"${TEXTS}: kIdentifier is not the identifier ${name} is added with\");\n")
  endforeach()
  set(made "Made by the build from the engineers that vek_add_engineer records (cmake/Engineer.cmake).")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/engineers.txt CONTENT "${lines}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/vek/BuiltEngineers.h CONTENT "// ${made}
#pragma once

#include <cstdint>

#include \"engineer/Boundary.h\"

namespace vek {

struct BuiltEngineer {
    const char* file;         // in the Extensions folder
    bool runTimeOnly;         // no edit-time side
    uint32_t identifier;      // as the engineer reports it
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
  cmake_parse_arguments(ENG "RUNTIME_ONLY" "NAME;IDENTIFIER;DESCRIPTION;TEXTS;TEXTS_NAMESPACE"
                        "SOURCES;LIBS;WIN32_SOURCES;WIN32_LIBS" ${ARGN})
  # The shipped DLLs the library imports: libsndfile-1.dll when it links libsndfile.
  set(imports "")
  if(sndfile IN_LIST ENG_LIBS)
    set(imports libsndfile-1.dll)
  endif()
  set(runtime_only "")
  if(ENG_RUNTIME_ONLY)
    set(runtime_only RUNTIME_ONLY)
  endif()
  file(RELATIVE_PATH texts ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${ENG_TEXTS})
  vek_record_engineer(${ENG_NAME} ${runtime_only} IDENTIFIER "${ENG_IDENTIFIER}" DESCRIPTION "${ENG_DESCRIPTION}"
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
