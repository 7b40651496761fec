# The two board libraries run with no heap, no exceptions, no RTTI and no
# objects that need a constructor, and show the loader only what they export.
function(tavrin_board_library_flags target)
  tavrin_warnings(${target})
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fvisibility=hidden)
  if(NOT WIN32)
    # dlclose must really unload, so that the next dlopen starts fresh.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
  endif()
endfunction()

# A board library as it ships: linked as C, so the C++ runtime stays out;
# exporting only what the .def (Windows) or .map (Linux) file of its name
# beside it lists; its driver, host and service imports left to whoever
# loads it.
function(tavrin_shipped_library target dll_entry)
  tavrin_board_library_flags(${target})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${target}.def)
    tavrin_windows_dll(${target} ${dll_entry})
  else()
    set_target_properties(${target} PROPERTIES PREFIX "lib")
    set(export_map ${CMAKE_CURRENT_SOURCE_DIR}/${target}.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${export_map} -Wl,-Bsymbolic -Wl,-z,now)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${export_map})
  endif()
endfunction()
