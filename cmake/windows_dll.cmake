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
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common/windows_runtime.cpp)
  # The library's own memset and memcpy stay loops: the compiler would make
  # them calls to themselves.
  target_compile_options(${target} PRIVATE -fno-tree-loop-distribute-patterns)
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
