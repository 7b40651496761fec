# The test files of the item library as it ships, loaded into the host: the
# Linux lanes' item_library_tests and the Windows lane's windows_item_tests.
set(TAVRIN_ITEM_LIBRARY_TEST_SOURCES
  boot_items_test.cpp catalogue_load_test.cpp callback_threads_test.cpp request_cost_test.cpp
  global_lock_wait_test.cpp board_reboot_test.cpp hardware_monitor_test.cpp core_ratio_items_test.cpp
  fan_mode_items_test.cpp fan_source_items_test.cpp adaptive_voltage_test.cpp power_items_test.cpp
  watchdog_led_items_test.cpp regulator_items_test.cpp tuning_load_line_items_test.cpp
  catalogue_boards_test.cpp catalogue_profiles_test.cpp extreme_words_test.cpp boot_table_test.cpp
  group_traffic_test.cpp)
list(TRANSFORM TAVRIN_ITEM_LIBRARY_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
