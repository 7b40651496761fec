# Writes the ctest file of one sharded GoogleTest program, after each build
# of it: as many shards as TAVRIN_TEST_SHARDS, but never more than the
# program has tests, so that no shard runs none.
# Called with TEST_EXECUTABLE, SHARDS, NAME_PREFIX, LABEL, TIMEOUT and OUTPUT.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
# A test's line is indented; its suite's is not.
string(REGEX MATCHALL "\n  [^\n]+" tests "\n${listed}")
list(LENGTH tests count)
set(shards ${SHARDS})
if(count LESS shards)
  set(shards ${count})
endif()
set(text "")
if(shards GREATER 0)
  math(EXPR last_shard "${shards} - 1")
  foreach(shard RANGE ${last_shard})
    set(name "${NAME_PREFIX}.shard${shard}")
    string(APPEND text "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT "
           "[==[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}]==])\n")
    if(LABEL)
      string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==])\n")
    endif()
    if(TIMEOUT)
      string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT})\n")
    endif()
  endforeach()
endif()
file(WRITE "${OUTPUT}" "${text}")
