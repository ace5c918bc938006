# Runs one scenario script headless on a fresh data folder.
# A line "#!args --pref TARGET=44 --seed 3" in the script adds options to the run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCRIPT} arg_lines REGEX "^#!args ")
set(extra "")
foreach(line ${arg_lines})
  string(REGEX REPLACE "^#!args " "" rest "${line}")
  separate_arguments(parts UNIX_COMMAND "${rest}")
  list(APPEND extra ${parts})
endforeach()
execute_process(
  COMMAND ${SALTLINE} --headless --seed 1 --data-dir ${WORK}/data --script ${SCRIPT}
          --dump ${WORK}/state.json ${extra}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} exited with ${rc}; state in ${WORK}/state.json")
endif()
