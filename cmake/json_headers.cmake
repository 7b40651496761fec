# Debian's header-only JSON library for the Windows cross build: its headers
# alone, without the rest of the build machine's /usr/include.
set(json_include ${CMAKE_BINARY_DIR}/json_include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK /usr/include/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${json_include})
