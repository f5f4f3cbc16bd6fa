# Unity batches: a target's C++ sources compiled a few at a time as one
# source each. With -O0 and the sanitizers most of a small source's compile
# is the inline code of the standard library and the project's headers, which
# a batch compiles once for all its sources (eight conformance sources took
# 18 CPU-seconds apart and 4 as one batch; ten winsys sources 42 and 15).
#
# tolv_unity(<target> SIZE <n> [INTERLEAVE] [EXCLUDE <regex>] [GROUPS <regex>...]): the target's
# sources are replaced by batches of <n> once every source is there (at the
# end of the top folder), in the order given, or INTERLEAVE: the first batch
# takes the first source, the next the second ... and round again, so that
# the sources of one folder (which tend to name their helpers alike) fall in
# different batches. Sources matching EXCLUDE stay as they are. Sources
# with compile options or definitions of their own go in batches of their
# own kind, which carry them; generated sources and others than C++ stay as
# they are. With GROUPS, a source goes in batches with the sources that match
# the same first regex of the list (or none) only: a layer's sources never
# see another layer's includes through a batch. A batch includes its sources by paths relative to itself, not by
# absolute ones as CMake's own unity builds do, so a clone of the same commit
# in another folder writes the same batches and finds their objects in the
# cache. Sources whose internal names clash with another of their batch keep
# them in a namespace of their own.
function(tolv_unity target)
  cmake_parse_arguments(ARG "INTERLEAVE" "SIZE;EXCLUDE" "GROUPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TOLV_UNITY_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY TOLV_UNITY_SIZE ${ARG_SIZE})
  set_property(TARGET ${target} PROPERTY TOLV_UNITY_INTERLEAVE ${ARG_INTERLEAVE})
  set_property(TARGET ${target} PROPERTY TOLV_UNITY_EXCLUDE "${ARG_EXCLUDE}")
  set_property(TARGET ${target} PROPERTY TOLV_UNITY_GROUPS "${ARG_GROUPS}")
  # A source that defines a class of a header with a member of a type of its
  # own anonymous namespace is fine alone; included into a batch, g++ would
  # warn about it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(tolv_unity_batches)
  get_property(targets GLOBAL PROPERTY TOLV_UNITY_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    get_target_property(size ${target} TOLV_UNITY_SIZE)
    get_target_property(interleave ${target} TOLV_UNITY_INTERLEAVE)
    get_target_property(exclude ${target} TOLV_UNITY_EXCLUDE)
    get_target_property(groups ${target} TOLV_UNITY_GROUPS)
    get_target_property(binary ${target} BINARY_DIR)
    set(dir ${binary}/unity/${target})
    set(kept "")
    set(kinds "")
    foreach(source IN LISTS sources)
      get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
      if(generated OR NOT source MATCHES "\\.(cpp|cc|cxx)$" OR (exclude AND source MATCHES "${exclude}"))
        list(APPEND kept ${source})
        continue()
      endif()
      get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      get_source_file_property(definitions ${source} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
      # Sources of one kind share their options, definitions and group: kind 0, 1 ...
      set(group "")
      foreach(pattern IN LISTS groups)
        if(source MATCHES "${pattern}")
          set(group "${pattern}")
          break()
        endif()
      endforeach()
      string(REPLACE ";" "," kind "${options}|${definitions}|${group}")
      list(FIND kinds "${kind}" index)
      if(index EQUAL -1)
        list(LENGTH kinds index)
        list(APPEND kinds "${kind}")
        set(options_${index} "${options}")
        set(definitions_${index} "${definitions}")
        set(sources_${index} "")
      endif()
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${base})
      list(APPEND sources_${index} ${source})
    endforeach()
    list(LENGTH kinds count)
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(index RANGE ${last})
        list(LENGTH sources_${index} n)
        math(EXPR batches "(${n} + ${size} - 1) / ${size}")
        math(EXPR lastBatch "${batches} - 1")
        foreach(batch RANGE ${lastBatch})
          set(text "")
          foreach(i RANGE ${size})
            if(i EQUAL size)
              break()
            endif()
            if(interleave)
              math(EXPR at "${batch} + ${i} * ${batches}")
            else()
              math(EXPR at "${batch} * ${size} + ${i}")
            endif()
            if(at GREATER_EQUAL n)
              break()
            endif()
            list(GET sources_${index} ${at} source)
            file(RELATIVE_PATH relative ${dir} ${source})
            string(APPEND text "#include \"${relative}\"\n")
          endforeach()
          # The first kind's batches keep the plain names the suites' batches had.
          if(index EQUAL 0)
            set(file ${dir}/batch_${batch}.cpp)
          else()
            set(file ${dir}/batch_${index}_${batch}.cpp)
          endif()
          file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
          if(options_${index})
            set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
                                        COMPILE_OPTIONS "${options_${index}}")
          endif()
          if(definitions_${index})
            set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
                                        COMPILE_DEFINITIONS "${definitions_${index}}")
          endif()
          list(APPEND kept ${file})
        endforeach()
      endforeach()
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  endforeach()
endfunction()

# Once for the whole tree, at the end of the top folder (which the Windows,
# TSan and fuzz trees leave early: deferred calls still run).
get_property(_tolv_unity_deferred GLOBAL PROPERTY TOLV_UNITY_DEFERRED)
if(NOT _tolv_unity_deferred)
  set_property(GLOBAL PROPERTY TOLV_UNITY_DEFERRED ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tolv_unity_batches)
endif()
