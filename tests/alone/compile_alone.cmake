# Each test source of a suite compiled on its own, syntax only: a source that
# compiled only in its batch (it used a header that a source before it
# included) does not build where the suites are not batched.
#
#   cmake -DCOMPILER=<c++> -DFLAGS=<file: the suite's arguments, one a line>
#         -DHEADER=<common.h> -DSOURCES=<file: the suite's sources, batches included>
#         -P compile_alone.cmake
#
# With -DOUTPUT (and the flags of the test main) it precompiles the header
# instead. Only the language standard, the definitions and the include
# folders are kept of the flags: whether a source compiles alone is a
# question of the declarations it sees, not of warnings or code.
file(STRINGS ${FLAGS} lines)
set(flags "")
foreach(line IN LISTS lines)
  if(line MATCHES "^-(std=|D|I)")
    list(APPEND flags "${line}")
  endif()
endforeach()
# clang instantiates the templates the header uses while it precompiles it,
# not again in each source that reads it: reading GoogleTest's precompiled
# header took 0.8 CPU-seconds a source without it, 0.25 with it.
set(precompile "")
if(COMPILER MATCHES "clang")
  set(precompiled ${HEADER}.pch)
  set(use -include-pch ${precompiled})
  set(precompile -fpch-instantiate-templates)
else()
  set(precompiled ${HEADER}.gch)
  set(use -include ${HEADER})
endif()
if(DEFINED OUTPUT)
  execute_process(COMMAND ${COMPILER} ${flags} ${precompile} -x c++-header ${HEADER} -o ${precompiled}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(result)
    message(FATAL_ERROR "the common header does not compile:\n${errors}")
  endif()
  return()
endif()

# A batch includes its sources by paths relative to itself. Its first source
# compiles in the batch as it does alone: only the others are checked.
file(STRINGS ${SOURCES} sources)
set(alone "")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "/unity/[^/]+/batch_[0-9_]+\\.cpp$")
    continue()
  endif()
  get_filename_component(folder ${source} DIRECTORY)
  file(STRINGS ${source} lines REGEX "^#include \"")
  list(POP_FRONT lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" relative "${line}")
    get_filename_component(path ${relative} ABSOLUTE BASE_DIR ${folder})
    list(APPEND alone ${path})
  endforeach()
endforeach()

set(failed "")
foreach(path IN LISTS alone)
  execute_process(COMMAND ${COMPILER} ${flags} -fsyntax-only ${use} ${path}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(result)
    message("${errors}")
    list(APPEND failed ${path})
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n  " failed "${failed}")
  message(FATAL_ERROR "these test sources do not compile on their own (each needs its own includes):\n  ${failed}")
endif()
