// The time a library spends in the virtual board: the driver functions the
// flash library imports are defined again in the benchmark, which the
// loader binds the library to; each passes the call on to the board and
// adds the time it took. (The progress callback is left out: the benchmark
// sets none, so the library never calls it.)
#pragma once

#include <chrono>

namespace flash_bench {

// While counting, the time spent in the board's driver functions adds up;
// otherwise the calls pass on untimed, so that other benchmarks pay
// nothing for the clock.
void count_board_time(bool on);
// The time added up so far.
std::chrono::nanoseconds board_time();

}  // namespace flash_bench
