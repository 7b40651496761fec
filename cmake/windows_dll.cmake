# A board library as a Windows DLL: no C runtime (our own entry point, and
# libgcc only for the compiler's arithmetic helpers), linked hardened.
function(tavrin_windows_dll target entry)
  target_link_options(${target} PRIVATE
    -nostdlib
    "LINKER:--entry=${entry}"
    "LINKER:--dynamicbase"
    "LINKER:--nxcompat")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(${target} PRIVATE "LINKER:--high-entropy-va")
  endif()
  target_link_libraries(${target} PRIVATE kernel32 gcc)
  # The memory functions in place of the C runtime's, checked to call none of
  # themselves (common/CMakeLists.txt).
  target_link_libraries(${target} PRIVATE tavrin_windows_runtime)
  add_dependencies(${target} tavrin_windows_runtime_check)
endfunction()

# The virtual board's driver library or the host as a Windows DLL: the .def
# file's functions under their undecorated names, as the board libraries
# import them, and the C++ API of ours beside them for programs that link it.
function(tavrin_windows_provider_dll target def_file)
  set_target_properties(${target} PROPERTIES PREFIX "")
  target_sources(${target} PRIVATE ${def_file})
  target_link_options(${target} PRIVATE
    "LINKER:--export-all-symbols" "LINKER:--exclude-libs,ALL" "LINKER:--kill-at")
endfunction()
