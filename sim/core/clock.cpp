#include "sim/core/clock.h"

#include <utility>

namespace sim {

std::uint64_t Clock::now() const {
  BoardLock lock(mutex_);
  return now_;
}

std::uint32_t Clock::tick_count() const { return static_cast<std::uint32_t>(now()); }

void Clock::advance(std::uint64_t milliseconds) {
  BoardLock lock(mutex_);
  std::uint64_t target = now_ + milliseconds;
  while (!timers_.empty() && timers_.begin()->first <= target) {
    auto due = timers_.begin();
    now_ = due->first;
    std::function<void()> action = std::move(due->second);
    timers_.erase(due);
    action();
  }
  now_ = target;
}

std::uint32_t Clock::read_tick_count() {
  BoardLock lock(mutex_);
  std::uint32_t tick = tick_count();
  advance(1);
  return tick;
}

void Clock::after(std::uint64_t milliseconds, std::function<void()> action) {
  BoardLock lock(mutex_);
  timers_.emplace(now_ + milliseconds, std::move(action));
}

}  // namespace sim
