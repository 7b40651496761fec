// The time a library spends in the virtual board: the driver functions the
// flash library imports are defined again in the benchmark, which the
// loader binds the library to; each passes the call on to the board and
// adds the time it took. (The progress callback is left out: the benchmark
// sets none, so the library never calls it.)
#pragma once

#include <chrono>

namespace flash_bench {

// The time spent in the board's driver functions since the process started.
std::chrono::nanoseconds board_time();

}  // namespace flash_bench
