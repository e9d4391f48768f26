# Refuses words in the code, tests, build files and scripts that send the
# reader to a text outside the program instead of saying what the code
# does: the word Part (capital P) followed by a number, and that word or its
# plural after "the" used as a reference, also run together in a test's
# name. Markdown files are left out.
# cmake -DSOURCE_DIR=<tree> [-DBINARY_DIR=<build tree>] -P CheckSourceWords.cmake
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.inc ${SOURCE_DIR}/*.cmake ${SOURCE_DIR}/CMakeLists.txt
     ${SOURCE_DIR}/*.sh ${SOURCE_DIR}/*.lua ${SOURCE_DIR}/*.py ${SOURCE_DIR}/*.pp)
# A build tree inside the source tree holds generated files, not ours.
set(build_prefix "")
if(BINARY_DIR)
  file(RELATIVE_PATH build_prefix ${SOURCE_DIR} ${BINARY_DIR})
endif()
# With a capital P only; a longer word (Partial) or the Spanish Parte with
# a number is no such reference.
# The part of a shape (KeepsThePartInside) is no such reference either.
set(pattern "Parts? [0-9]|[Tt]he Parts?([^A-Za-z]|$)|ThePart(s)?(Says|Asks|Cases|Lists)")
set(faults "")
set(checked 0)
foreach(file IN LISTS files)
  if(NOT build_prefix MATCHES "^\\.\\." AND NOT build_prefix STREQUAL "" AND file MATCHES "^${build_prefix}/")
    continue()
  endif()
  # Build trees, hidden folders and installed packages hold nothing of ours.
  if(file MATCHES "^(build[^/]*|\\.[^/]*)/" OR file MATCHES "/CMakeFiles/" OR file MATCHES "(^|/)node_modules/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${file} hits REGEX "${pattern}")
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    string(APPEND faults "  ${file}: ${hit}\n")
  endforeach()
endforeach()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Say what the code does, not where it came from:\n${faults}")
endif()
message(STATUS "${checked} files without such words")
