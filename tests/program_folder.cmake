# Run by CTest: the program folder holds the program and what it needs beside
# itself; test programs, benchmarks and build tools are built elsewhere.
#   PROGRAM_FOLDER  the folder the program treats as its own
#   PROGRAM_FILES   |-separated files that must be in it
#   HELPERS         |-separated executables that must not be in it
string(REPLACE "|" ";" _needed "${PROGRAM_FILES}")
string(REPLACE "|" ";" _helpers "${HELPERS}")
set(_faults "")
foreach(_f IN LISTS _needed)
  get_filename_component(_name "${_f}" NAME)
  if(NOT EXISTS "${PROGRAM_FOLDER}/${_name}")
    string(APPEND _faults "\n  missing from the program folder: ${_name}")
  endif()
endforeach()
foreach(_h IN LISTS _helpers)
  get_filename_component(_dir "${_h}" DIRECTORY)
  if(_dir STREQUAL PROGRAM_FOLDER)
    string(APPEND _faults "\n  built into the program folder: ${_h}")
  endif()
endforeach()
if(_faults)
  message(FATAL_ERROR "${PROGRAM_FOLDER}:${_faults}")
endif()
message(STATUS "${PROGRAM_FOLDER} holds the program's files only")
