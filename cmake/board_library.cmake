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
