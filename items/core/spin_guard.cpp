#include "items/core/spin_guard.h"

#include "contract/os_services.h"

namespace {

constexpr unsigned kYieldMilliseconds = 0;
constexpr unsigned kBackOffMilliseconds = 1;
constexpr unsigned kYieldingTries = 64;

}  // namespace

void TakeSpinFlag(std::atomic_flag &flag) {
  for (unsigned tries = 0; flag.test_and_set(std::memory_order_acquire); ++tries) {
    Sleep(tries < kYieldingTries ? kYieldMilliseconds : kBackOffMilliseconds);
  }
}

void ReleaseSpinFlag(std::atomic_flag &flag) { flag.clear(std::memory_order_release); }
