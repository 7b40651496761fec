# GoogleTest from Debian's sources, built with this build's own flags, so that
# the i386 build gets i386 test libraries.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Each test case of a GoogleTest program is a ctest test of its own, unless
# TAVRIN_TEST_SHARDS is set: then the program runs as that many shards (at
# most one a test, so that no shard runs none), each
# a ctest test that runs its share of the cases in one process. The
# sanitizer presets shard: under a sanitizer a process pays dearly for the
# board it builds and for every page of fresh memory it touches.
set(TAVRIN_TEST_SHARDS 0 CACHE STRING "Run each test program in this many shards (0: one process per test case)")

# tavrin_add_gtests(TARGET [PREFIX NAME_PREFIX] [LABEL CTEST_LABEL] [TIMEOUT SECONDS]
#                   [SHARD_FACTOR N])
# TIMEOUT bounds each ctest test's wall-clock time, so that a call that
# hangs fails its test instead of stopping the run. SHARD_FACTOR runs a
# program of long cases in N times the usual number of shards.
function(tavrin_add_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;LABEL;TIMEOUT;SHARD_FACTOR" "")
  if(TAVRIN_TEST_SHARDS GREATER 0)
    set(shards ${TAVRIN_TEST_SHARDS})
    if(arg_SHARD_FACTOR)
      math(EXPR shards "${shards} * ${arg_SHARD_FACTOR}")
    endif()
    # The shards are known once the program is built: its ctest file is
    # written then, and read by ctest when it exists.
    set(shard_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_shards.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>" -D "SHARDS=${shards}"
              -D "NAME_PREFIX=${arg_PREFIX}${target}" -D "LABEL=${arg_LABEL}" -D "TIMEOUT=${arg_TIMEOUT}"
              -D "OUTPUT=${shard_file}"
              -P ${PROJECT_SOURCE_DIR}/cmake/gtest_shards.cmake
      BYPRODUCTS ${shard_file}
      VERBATIM)
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    file(WRITE ${include_file} "if(EXISTS \"${shard_file}\")\n  include(\"${shard_file}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  else()
    set(properties "")
    if(arg_LABEL)
      list(APPEND properties LABELS ${arg_LABEL})
    endif()
    if(arg_TIMEOUT)
      list(APPEND properties TIMEOUT ${arg_TIMEOUT})
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}" PROPERTIES ${properties})
  endif()
endfunction()
