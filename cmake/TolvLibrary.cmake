# tolv_shared_library(<name> EXPORTS <file> SOURCES ...)
# A package library: hidden visibility, and exactly the symbols listed in <file>
# (one name a line, '#' comments) are exported, like a Windows .def file.
function(tolv_shared_library name)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.version)
  file(STRINGS ${ARG_EXPORTS} lines)
  set(globals "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(APPEND globals "    ${line};\n")
  endforeach()
  # Written only when its text changes, so a configure run that changes
  # nothing relinks nothing.
  if(globals STREQUAL "")
    file(CONFIGURE OUTPUT ${script} CONTENT "{\n  local: *;\n};\n" @ONLY)
  else()
    file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n${globals}  local: *;\n};\n" @ONLY)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_EXPORTS})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${script}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
  target_link_libraries(${name} PRIVATE winsys ${ARG_LIBS})
endfunction()

# tolv_objects(<name> SOURCES ... LIBS ...): a package library's code compiled
# once as objects, with the library's hidden visibility. The shared library
# links the objects, and the library's test suite links the same objects, so
# tests reach the internal functions without a second build of them.
function(tolv_objects name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC winsys ${ARG_LIBS})
endfunction()
