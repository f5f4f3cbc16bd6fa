# tolv_build_paths(<target> <NAME> <path> ...): compile definitions
# NAME="<path relative to the build tree's top folder>" for files the build
# makes, which the program turns into absolute paths when it runs
# (tolv_build::BuildPath). No compile command holds the folder of the build
# tree, so a clone of the same commit elsewhere hits the compiler cache.
# <path> may be a generator expression ($<TARGET_FILE:...>).
function(tolv_build_paths target)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name path)
    target_compile_definitions(${target} PRIVATE "${name}=\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\"")
  endwhile()
  target_link_libraries(${target} PRIVATE tolv_build_tree)
endfunction()

# tolv_source_paths(<target> <NAME> <path> ...): the same for files of the
# source tree, relative to its top folder (tolv_build::SourcePath).
function(tolv_source_paths target)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name path)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    target_compile_definitions(${target} PRIVATE "${name}=\"${relative}\"")
  endwhile()
  target_link_libraries(${target} PRIVATE tolv_build_tree)
endfunction()
