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
endfunction()
