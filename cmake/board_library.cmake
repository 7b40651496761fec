# The two board libraries run with no heap, no exceptions, no RTTI and no
# objects that need a constructor, and show the loader only what they export.
# They compile file by file, as they ship, not in the batches of the rest.
function(tavrin_board_library_flags target)
  tavrin_warnings(${target})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fvisibility=hidden)
  if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # dlclose must really unload, so that the next dlopen starts fresh
    # (clang makes no unique symbols).
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
  endif()
endfunction()

# A board library as it ships: linked as C, so the C++ runtime stays out;
# its driver, host and service imports left to whoever loads it; exporting
# only the names given, from which its .def (Windows) and version script
# (Linux) are written:
#   tavrin_shipped_library(target dll_entry FUNCTIONS name... [DATA name...])
# A function name may carry the symbol that a 32-bit Windows DLL exports it
# from, as name=symbol. The exported names are the target's property
# TAVRIN_EXPORTS, and the version script its property TAVRIN_EXPORT_MAP, for
# the checks of its binary edge.
function(tavrin_shipped_library target dll_entry)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FUNCTIONS;DATA")
  tavrin_board_library_flags(${target})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)

  set(names "")
  set(def_lines "")
  foreach(function IN LISTS arg_FUNCTIONS)
    string(REGEX REPLACE "=.*" "" name "${function}")
    list(APPEND names ${name})
    string(REPLACE "=" " = " def_line "${function}")
    string(APPEND def_lines "    ${def_line}\n")
  endforeach()
  foreach(name IN LISTS arg_DATA)
    list(APPEND names ${name})
    string(APPEND def_lines "    ${name} DATA\n")
  endforeach()
  set_target_properties(${target} PROPERTIES TAVRIN_EXPORTS "${names}")

  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
    set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    file(CONFIGURE OUTPUT ${def_file} CONTENT "LIBRARY ${target}.dll\nEXPORTS\n${def_lines}")
    target_sources(${target} PRIVATE ${def_file})
    tavrin_windows_dll(${target} ${dll_entry})
  else()
    set_target_properties(${target} PROPERTIES PREFIX "lib")
    list(JOIN names "; " globals)
    set(export_map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    file(CONFIGURE OUTPUT ${export_map} CONTENT "{\n  global: ${globals};\n  local: *;\n};\n")
    set_target_properties(${target} PROPERTIES TAVRIN_EXPORT_MAP ${export_map})
    target_link_options(${target} PRIVATE -Wl,--version-script=${export_map} -Wl,-Bsymbolic -Wl,-z,now)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${export_map})
  endif()
endfunction()
