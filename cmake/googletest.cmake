# GoogleTest from Debian's sources, built with this build's own flags, so that
# the i386 build gets i386 test libraries.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Each test case of a GoogleTest program is a ctest test of its own, unless
# TAVRIN_TEST_SHARDS is set: then the program runs as that many shards, each
# a ctest test that runs its share of the cases in one process. The
# sanitizer presets shard: under a sanitizer a process pays dearly for the
# board it builds and for every page of fresh memory it touches.
set(TAVRIN_TEST_SHARDS 0 CACHE STRING "Run each test program in this many shards (0: one process per test case)")

# tavrin_add_gtests(TARGET [PREFIX NAME_PREFIX] [LABEL CTEST_LABEL])
function(tavrin_add_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;LABEL" "")
  if(TAVRIN_TEST_SHARDS GREATER 0)
    math(EXPR last_shard "${TAVRIN_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      set(name ${arg_PREFIX}${target}.shard${shard})
      add_test(NAME ${name} COMMAND ${target})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT
                           "GTEST_TOTAL_SHARDS=${TAVRIN_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
      if(arg_LABEL)
        set_tests_properties(${name} PROPERTIES LABELS ${arg_LABEL})
      endif()
    endforeach()
  elseif(arg_LABEL)
    gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}" PROPERTIES LABELS ${arg_LABEL})
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}")
  endif()
endfunction()
