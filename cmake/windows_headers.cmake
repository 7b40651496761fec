# Debian's header-only libraries for the Windows cross build: each one's
# headers alone, without the rest of the build machine's /usr/include.
set(windows_headers_include ${CMAKE_BINARY_DIR}/debian_headers)
file(MAKE_DIRECTORY ${windows_headers_include})

# TARGET for the headers in /usr/include/FOLDER.
function(tavrin_debian_headers target folder)
  if(TARGET ${target})
    return()
  endif()
  file(CREATE_LINK /usr/include/${folder} ${windows_headers_include}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE ${windows_headers_include})
endfunction()

tavrin_debian_headers(nlohmann_json::nlohmann_json nlohmann)
tavrin_debian_headers(CLI11::CLI11 CLI)
