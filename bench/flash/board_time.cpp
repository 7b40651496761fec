#include "bench/flash/board_time.h"

namespace flash_bench {
namespace {

bool counting = false;
std::uint64_t spent_ticks = 0;

}  // namespace

void count_board_time(bool on) { counting = on; }

std::chrono::nanoseconds board_time() { return time_of_ticks(spent_ticks); }

bool counting_board_time() { return counting; }

void add_board_ticks(std::uint64_t count) { spent_ticks += count; }

}  // namespace flash_bench
