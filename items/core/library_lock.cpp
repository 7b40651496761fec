#include "items/core/library_lock.h"

#include <atomic>

#include "common/os_services.h"

namespace {

// A waiter first gives up the rest of its time slice (Sleep(0)); a holder
// that waits for the firmware can keep the lock for seconds, so after a few
// tries the waiter sleeps a millisecond at a time.
constexpr unsigned kYieldMilliseconds = 0;
constexpr unsigned kBackOffMilliseconds = 1;
constexpr unsigned kYieldingTries = 64;

std::atomic_flag g_libraryLock = ATOMIC_FLAG_INIT;

}  // namespace

LibraryLockGuard::LibraryLockGuard() {
  for (unsigned tries = 0; g_libraryLock.test_and_set(std::memory_order_acquire); ++tries) {
    Sleep(tries < kYieldingTries ? kYieldMilliseconds : kBackOffMilliseconds);
  }
}

LibraryLockGuard::~LibraryLockGuard() { g_libraryLock.clear(std::memory_order_release); }
