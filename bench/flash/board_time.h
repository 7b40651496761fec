// The time a library spends in the virtual board: the driver functions the
// flash library imports are defined again in the benchmark, which the
// loader binds the library to; each passes the call on to the board and
// adds the time it took, on the time-stamp counter (tick_clock.h). The
// progress callback is left out: the benchmark sets none, so the library
// never calls it. Under Windows the DLL's table of imports is pointed at
// timed functions instead (bench/windows/board_time_windows.h).
#pragma once

#include <chrono>
#include <cstdint>

#include "bench/flash/tick_clock.h"

namespace flash_bench {

// While counting, the time spent in the board's driver functions adds up;
// otherwise the calls pass on untimed, so that other benchmarks pay
// nothing for the clock.
void count_board_time(bool on);
// The time added up so far.
std::chrono::nanoseconds board_time();

bool counting_board_time();
void add_board_ticks(std::uint64_t count);

// Calls one of the board's driver functions, adding the time it takes
// while counting.
template <typename Function, typename... Arguments>
auto timed_call(Function function, Arguments... arguments) {
  if (!counting_board_time()) return function(arguments...);
  const std::uint64_t start = ticks();
  const auto result = function(arguments...);
  add_board_ticks(ticks() - start);
  return result;
}

// The seconds that one pass of the library took, less those it spent in
// the board: its own work.
template <typename Pass>
double own_work_seconds(Pass pass) {
  using Clock = std::chrono::steady_clock;
  count_board_time(true);
  const std::chrono::nanoseconds board_before = board_time();
  const Clock::time_point start = Clock::now();
  pass();
  const Clock::duration taken = Clock::now() - start;
  count_board_time(false);
  return std::chrono::duration<double>(taken - (board_time() - board_before)).count();
}

}  // namespace flash_bench
