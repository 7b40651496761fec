# The test files of the flash library's sequences: the Linux lanes'
# flash_sequence_tests and the Windows lane's windows_flash_tests.
set(TAVRIN_FLASH_SEQUENCE_TEST_SOURCES
  flash_requests_test.cpp validation_test.cpp update_test.cpp read_back_test.cpp request_cost_test.cpp
  profile_update_test.cpp)
list(TRANSFORM TAVRIN_FLASH_SEQUENCE_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
