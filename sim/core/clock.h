// The board's clock, in milliseconds. Nothing on the board waits for real
// time: Sleep moves the clock on by its argument, and every read of the
// system tick count moves it on by one millisecond after reading it, so a
// busy-wait on the tick count always ends. Devices and firmware react to
// time passing through timers, which run when the clock reaches them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "sim/base/board_mutex.h"

namespace sim {

class Clock {
 public:
  Clock(BoardMutex &mutex, std::uint32_t start_tick) : mutex_(mutex), now_(start_tick) {}

  // Milliseconds since the board started, counted from its start tick.
  std::uint64_t now() const;
  // The 32-bit system tick count: the low half of now().
  std::uint32_t tick_count() const;

  // Moves the clock on, running every timer that falls due on the way at its
  // own time, earliest first (in the order scheduled for the same time).
  // A timer's action may schedule timers but must not advance the clock.
  void advance(std::uint64_t milliseconds);
  // The tick count as a library reads it: the time now; then the clock
  // moves on one millisecond.
  std::uint32_t read_tick_count();

  // Runs the action when the clock has moved on by `milliseconds`.
  void after(std::uint64_t milliseconds, std::function<void()> action);

 private:
  BoardMutex &mutex_;
  std::uint64_t now_;
  std::multimap<std::uint64_t, std::function<void()>> timers_;  // by due time
};

}  // namespace sim
