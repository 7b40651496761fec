/*
 * Ties each guard to one file-local flag, so a thread must not nest two guards.
 */
#include "items/core/library_lock.h"

#include <atomic>

namespace {

std::atomic_flag g_libraryLock = ATOMIC_FLAG_INIT;

}  // namespace

LibraryLockGuard::LibraryLockGuard() : guard_(g_libraryLock) {}
