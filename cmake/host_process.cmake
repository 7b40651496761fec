# A program that loads an item library: it links the host and the virtual
# board even though it may call none of their functions itself, so that the
# library's undefined driver, host and service symbols bind to them at load.
# On Windows the library's kernel imports are pointed at the board's services
# instead (tools/windows/windows_start.cpp).
function(tavrin_host_process target)
  if(WIN32)
    target_link_libraries(${target} PRIVATE Nuvok Xelt tavrin_windows_start)
  else()
    target_link_libraries(${target} PRIVATE Nuvok Xelt BoardServices)
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  endif()
endfunction()
