# tavrin.exe run under Wine, on Tavrin32.dll: the Linux tool tests in one
# program, in shards (tests/windows/), but for the cases that need what
# Windows lacks or has otherwise:
# - board_directory_test.cpp and words_of_posix_test.cpp: the Linux
#   default (XDG_STATE_HOME, HOME) and a Linux shell's quoting;
#   board_directory_windows_test.cpp and words_of_windows_test.cpp hold
#   the Windows ones.
# - TavrinSensorsTest.WatchedJsonIsOneCompactObjectALine: a console's Ctrl-C
#   cannot be pending before the tool waits for it, as SIGINT can.
# - interrupted_save_test.cpp: kills the tool at each of its system calls
#   through the Linux tracer (tests/commit_kills/).
add_executable(windows_tool_tests board_directory_windows_test.cpp words_of_windows_test.cpp ${tool_test_sources}
  tool_run_windows.cpp)
tavrin_tool_test_program(windows_tool_tests)
tavrin_windows_test_shards(windows_tool_tests windows.Tools 4)
foreach(shard RANGE 3)
  set_property(TEST windows.Tools.shard${shard} APPEND PROPERTY ENVIRONMENT
               "GTEST_FILTER=-TavrinSensorsTest.WatchedJsonIsOneCompactObjectALine")
endforeach()
