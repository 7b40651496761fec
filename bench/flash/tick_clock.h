// The clock that times the board's driver calls inside a pass: the
// processor's time-stamp counter, read in a few nanoseconds on Linux and
// under Wine alike. The system's clock costs tens of nanoseconds a read
// under Wine, and a pass makes hundreds of driver calls, so its own cost
// would be counted as the library's work. The counter runs at a constant
// rate on the processors that run the benchmarks; the rate is measured
// once against the system's clock.
#pragma once

#include <x86intrin.h>

#include <chrono>
#include <cstdint>

namespace flash_bench {

inline std::uint64_t ticks() { return __rdtsc(); }

// The time of a count of ticks.
inline std::chrono::nanoseconds time_of_ticks(std::uint64_t count) {
  static const double ticks_per_nanosecond = [] {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kMeasuredOver{20};
    const Clock::time_point start = Clock::now();
    const std::uint64_t start_ticks = ticks();
    while (Clock::now() - start < kMeasuredOver) {
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return static_cast<double>(ticks() - start_ticks) / elapsed.count();
  }();
  return std::chrono::nanoseconds(
      static_cast<std::int64_t>(static_cast<double>(count) / ticks_per_nanosecond));
}

}  // namespace flash_bench
