# vekhost check as a game author runs it over a game's sounds: a folder (its
# sound files, those of the folders in it too), a wildcard pattern that
# vekhost expands itself, as a Windows program must, and files given with no
# command word, as Explorer gives the files dropped onto vekhost.exe; each
# with the summary and the exit status it must end with.
#   cmake -DVEKHOST=... -DEXTENSIONS=... -DSOUNDS=... -DFOLDER=... [-DRUN=EMULATOR] -P CheckFolders.cmake
# SOUNDS holds the demo's sounds (vekhost-sounds); FOLDER is made anew.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/sounds/more ${FOLDER}/texts)
file(COPY ${SOUNDS}/drum.wav ${SOUNDS}/tone.aiff DESTINATION ${FOLDER}/sounds)
file(COPY ${SOUNDS}/blip8.wav ${SOUNDS}/tagged.wav DESTINATION ${FOLDER}/sounds/more)
file(WRITE ${FOLDER}/sounds/readme.txt "not a sound, and not named like one\n")
file(WRITE ${FOLDER}/sounds/fake.wav "not a sound, though named like one\n")
file(WRITE ${FOLDER}/texts/readme.txt "no sound here\n")
set(s "[ \r\n]+")  # a space, or a line wrapped there

function(expect what status pattern)
  execute_process(COMMAND ${RUN} ${VEKHOST} ${ARGN} WORKING_DIRECTORY ${FOLDER}
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got STREQUAL status OR NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: exit ${got} (expected ${status}), output:\n${out}${err}")
  endif()
  message(STATUS "${what}: exit ${got}")
endfunction()

set(ext --extensions ${EXTENSIONS})
expect("a folder" 1
  "checked 5 files: 3 play as set up \\(1 other file in its folders left out: no${s}sound files\\)\r?\n1 not read as sound by this system:${s}[^\r\n]*fake.wav\r?\n1 to take \"\\.wav\" out of${s}PCM${s}WAVE's${s}file${s}types:${s}[^\r\n]*tagged.wav\r?\n$"
  check ${FOLDER}/sounds ${ext})
expect("a folder, brief" 1 "^[^\r\n]*fake.wav\r?\n  Advanced Sound  .*checked 5 files: 3 play as set up"
  check --brief ${FOLDER}/sounds ${ext})
expect("a folder without its folders" 1 "checked 3 files: 2 play as set up"
  check --no-recurse ${FOLDER}/sounds ${ext})
expect("a pattern" 1 "checked 2 files: 1 plays as set up[^\r\n]*\r?\n1 not read as sound by this system:${s}[^\r\n]*fake.wav\r?\n$"
  check "${FOLDER}/sounds/*.wav" ${ext})
expect("a pattern of one" 0 "drum.wav\r?\n(  [^\r\n]*\r?\n)*  verdict: +the game plays it through PCM WAVE\r?\n"
  check "${FOLDER}/sounds/d?um.*" ${ext})
expect("a pattern that matches nothing" 1 "sounds/\\*\\.flac:${s}matches${s}no${s}sound${s}file\r?\n" check "${FOLDER}/sounds/*.flac" ${ext})
expect("a folder of no sounds" 1 "texts:${s}holds${s}no${s}sound${s}file${s}\\(1${s}other${s}file\\)\r?\n" check ${FOLDER}/texts ${ext})
expect("all play" 0 "checked 2 files: all play as set up\r?\n$" check ${FOLDER}/sounds/drum.wav ${FOLDER}/sounds/tone.aiff ${ext})
# A drop has no --extensions: the plug-ins are those beside the program.
expect("files dropped" 1 "checked 3 files: 2 play as set up\r?\n1 to take \"\\.wav\"" ${FOLDER}/sounds/drum.wav ${FOLDER}/sounds/more)
