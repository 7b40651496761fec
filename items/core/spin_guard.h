// A small guard for one piece of shared state: a spin lock on a plain
// std::atomic_flag, held for the guard's scope. A waiter first gives up the
// rest of its time slice and, after a few tries, sleeps a millisecond at a
// time, so a holder that waits for the hardware is not starved.
#pragma once

#include <atomic>

class SpinGuard {
 public:
  explicit SpinGuard(std::atomic_flag &flag);
  ~SpinGuard();
  SpinGuard(const SpinGuard &) = delete;
  SpinGuard &operator=(const SpinGuard &) = delete;

 private:
  std::atomic_flag &flag_;
};
