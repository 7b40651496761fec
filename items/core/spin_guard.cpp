/*
 * Takes the flag with acquire order and clears it with release order, so a new holder sees what
 * the last one wrote. The lock is not recursive.
 */
#include "items/core/spin_guard.h"

#include "contract/os_services.h"

namespace {

constexpr unsigned kYieldMilliseconds = 0;
constexpr unsigned kBackOffMilliseconds = 1;
constexpr unsigned kYieldingTries = 64;

}  // namespace

SpinGuard::SpinGuard(std::atomic_flag &flag) : flag_(flag) {
  // Tries 0 to 63 sleep for 0 ms, later ones for 1 ms.
  for (unsigned tries = 0; flag_.test_and_set(std::memory_order_acquire); ++tries) {
    Sleep(tries < kYieldingTries ? kYieldMilliseconds : kBackOffMilliseconds);
  }
}

SpinGuard::~SpinGuard() { flag_.clear(std::memory_order_release); }
