# Runs one scenario script headless on a fresh data folder.
# A line "#!args --pref TARGET=44 --seed 3" in the script adds options to the run.
# A line "#!restart" ends the game there and starts it again on the same data folder with the rest
# of the script: what was saved before must come back. Each run takes the "#!args" lines of its own
# part only, so a --pref of the first run is not written again over what that run saved.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SCRIPT} rest)
set(marker "\n#!restart\n")
set(part 0)
set(done OFF)
while(NOT done)
  string(FIND "${rest}" "${marker}" at)
  if(at EQUAL -1)
    set(text "${rest}")
  else()
    string(SUBSTRING "${rest}" 0 ${at} text)
    string(LENGTH "${marker}" skip)
    math(EXPR from "${at} + ${skip}")
    string(SUBSTRING "${rest}" ${from} -1 rest)
  endif()
  set(partScript ${WORK}/part${part}.txt)
  file(WRITE ${partScript} "${text}\n")
  set(extra "")
  string(REGEX MATCHALL "#!args [^\n]*" arg_lines "${text}")
  foreach(line ${arg_lines})
    string(REGEX REPLACE "^#!args " "" args "${line}")
    separate_arguments(parts UNIX_COMMAND "${args}")
    list(APPEND extra ${parts})
  endforeach()
  execute_process(
    COMMAND ${SALTLINE} --headless --seed 1 --data-dir ${WORK}/data --script ${partScript}
            --dump ${WORK}/state.json ${extra}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario ${SCRIPT} (run ${part}) exited with ${rc}; state in ${WORK}/state.json")
  endif()
  if(at EQUAL -1)
    set(done ON)
  endif()
  math(EXPR part "${part} + 1")
endwhile()
