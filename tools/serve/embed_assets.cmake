# Writes the page's files into a C++ source as raw string literals:
#   cmake -DOUTPUT=page_assets.cpp -DASSETS="index.html|app.js|style.css" -P embed_assets.cmake
# index.html is served as "/", every other file under its own name.
string(REPLACE "|" ";" ASSETS "${ASSETS}")
set(delimiter "page_asset")
set(entries "")
foreach(asset IN LISTS ASSETS)
  file(READ "${asset}" body)
  string(FIND "${body}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${asset} contains the literal's delimiter )${delimiter}\"")
  endif()
  get_filename_component(name "${asset}" NAME)
  get_filename_component(extension "${asset}" LAST_EXT)
  if(extension STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(extension STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  elseif(extension STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    message(FATAL_ERROR "no content type for ${asset}")
  endif()
  if(name STREQUAL "index.html")
    set(path "/")
  else()
    set(path "/${name}")
  endif()
  string(APPEND entries "    {\"${path}\", \"${type}\", R\"${delimiter}(${body})${delimiter}\"},\n")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by embed_assets.cmake from the page's files.
#include \"tools/serve/page_assets.h\"

namespace tool::serve {

namespace {

constexpr PageAsset kAssets[] = {
${entries}};

}  // namespace

std::span<const PageAsset> page_assets() { return kAssets; }

}  // namespace tool::serve
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
