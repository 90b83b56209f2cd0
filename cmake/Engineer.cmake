# vek_add_engineer(NAME <lib> DESCRIPTION <text> [RUNTIME_ONLY] SOURCES ... [LIBS ...])
# Builds the engineer's code with the framework (framework/, and its edit-time
# side unless RUNTIME_ONLY) and the contract (engineer/) once as an object
# library (linked by its tests, which bring their own heap) and the host
# extension <lib>.mfx from it with the product heap, laid out in
# dist/Extensions. On Windows its .def file is made from the one export list
# of every engineer.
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

function(vek_add_engineer)
  cmake_parse_arguments(ENG "RUNTIME_ONLY" "NAME;DESCRIPTION" "SOURCES;LIBS;WIN32_SOURCES;WIN32_LIBS" ${ARGN})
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
  if(ENG_RUNTIME_ONLY)
    target_compile_definitions(${objects} PUBLIC VEK_RUN_DATA_WITHOUT_APP_DATA)
  endif()

  add_library(${ENG_NAME} SHARED $<TARGET_OBJECTS:${objects}>)
  set_property(GLOBAL APPEND PROPERTY VEK_ENGINEER_TARGETS ${ENG_NAME})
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
