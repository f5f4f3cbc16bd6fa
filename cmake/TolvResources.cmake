# tolv_add_resources(<target> <script.rc> [INCLUDES folder...] [DEPENDS file...])
# Compiles a resource script with tools/rc (tolvrc) into a C++ source that
# holds the module's resource table and registers it with winsys when the
# module is loaded, and adds that source to <target> (a shared library or an
# executable: the table belongs to the module it is linked into). Files the
# script #includes are tracked as dependencies.
function(tolv_add_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDES;DEPENDS" ${ARGN})
  get_filename_component(abs "${script}" ABSOLUTE)
  get_filename_component(stem "${script}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp")
  set(includes "")
  foreach(dir IN LISTS ARG_INCLUDES)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND includes -I "${dir}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND tolvrc ${includes} --depfile "${out}.d" -o "${out}" "${abs}"
    DEPENDS tolvrc "${abs}" ${ARG_DEPENDS}
    DEPFILE "${out}.d"
    COMMENT "Compiling resources ${stem}.rc for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_link_libraries(${target} PRIVATE winsys)
endfunction()
