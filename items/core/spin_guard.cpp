#include "items/core/spin_guard.h"

#include "contract/os_services.h"

namespace {

constexpr unsigned kYieldMilliseconds = 0;
constexpr unsigned kBackOffMilliseconds = 1;
constexpr unsigned kYieldingTries = 64;
constexpr unsigned kUnlimitedBackOffs = 0;

}  // namespace

void TakeSpinFlag(std::atomic_flag &flag) { TakeSpinFlagWithin(flag, kUnlimitedBackOffs); }

bool TakeSpinFlagWithin(std::atomic_flag &flag, unsigned backOffs) {
  for (unsigned tries = 0; flag.test_and_set(std::memory_order_acquire); ++tries) {
    if (tries < kYieldingTries) {
      Sleep(kYieldMilliseconds);
    } else if (backOffs != kUnlimitedBackOffs && tries - kYieldingTries >= backOffs) {
      return false;
    } else {
      Sleep(kBackOffMilliseconds);
    }
  }
  return true;
}

void ReleaseSpinFlag(std::atomic_flag &flag) { flag.clear(std::memory_order_release); }
