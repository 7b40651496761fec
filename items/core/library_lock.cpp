#include "items/core/library_lock.h"

#include <atomic>

#include "common/os_services.h"

namespace {

// Sleep(0) gives up the rest of the time slice while another thread holds the lock.
constexpr unsigned kYieldMilliseconds = 0;

std::atomic_flag g_libraryLock = ATOMIC_FLAG_INIT;

}  // namespace

LibraryLockGuard::LibraryLockGuard() {
  while (g_libraryLock.test_and_set(std::memory_order_acquire)) {
    Sleep(kYieldMilliseconds);
  }
}

LibraryLockGuard::~LibraryLockGuard() { g_libraryLock.clear(std::memory_order_release); }
