# tavrin.exe run under Wine as a user runs it, on Tavrin32.dll: the Linux
# tool tests in one program, in shards (tests/windows/), but for the cases
# that need what Windows lacks or has otherwise:
# - board_directory_test.cpp: the Linux default (XDG_STATE_HOME, HOME);
#   board_directory_windows_test.cpp holds the Windows one.
# - TavrinSensorsTest.WatchedJsonIsOneCompactObjectALine: a console's Ctrl-C
#   cannot be pending before the tool waits for it, as SIGINT can.
# - interrupted_save_test.cpp: kills the tool at each of its system calls
#   through the Linux tracer (tests/commit_kills/).
add_executable(windows_tool_tests
  board_directory_windows_test.cpp
  command_line_test.cpp
  display_scale_test.cpp
  fan_bank_sources_test.cpp
  operand_parsing_test.cpp
  sensor_text_test.cpp
  tavrin_board_files_test.cpp
  tavrin_board_test.cpp
  tavrin_events_test.cpp
  tavrin_fan_sources_test.cpp
  tavrin_get_test.cpp
  tavrin_list_test.cpp
  tavrin_rail_units_test.cpp
  tavrin_ratios_test.cpp
  tavrin_sensors_test.cpp
  tavrin_set_test.cpp
  tavrin_sub_values_test.cpp
  tavrin_trace_test.cpp
  tavrin_usage_test.cpp
  tool_run.cpp
  tool_run_windows.cpp
  tool_text_test.cpp)
add_library(empty_item_library MODULE empty_item_library.cpp)
set_target_properties(empty_item_library PROPERTIES PREFIX "")
tavrin_warnings(empty_item_library)
target_link_libraries(windows_tool_tests PRIVATE tavrin_cli gtest_main nlohmann_json::nlohmann_json)
tavrin_host_process(windows_tool_tests)
target_compile_definitions(windows_tool_tests PRIVATE
  TAVRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  TAVRIN_VERSION="${PROJECT_VERSION}"
  TAVRIN_TOOL="$<TARGET_FILE:tavrin>"
  ITEM_LIBRARY="$<TARGET_FILE:Tavrin32>"
  EMPTY_ITEM_LIBRARY="$<TARGET_FILE:empty_item_library>")
add_dependencies(windows_tool_tests tavrin Tavrin32 empty_item_library)
tavrin_warnings(windows_tool_tests)
tavrin_windows_test_shards(windows_tool_tests windows.Tools 4)
foreach(shard RANGE 3)
  set_property(TEST windows.Tools.shard${shard} APPEND PROPERTY ENVIRONMENT
               "GTEST_FILTER=-TavrinSensorsTest.WatchedJsonIsOneCompactObjectALine")
endforeach()
