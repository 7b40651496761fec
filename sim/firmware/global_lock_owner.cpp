/*
 * Changes the lock word in RAM by atomic operations, so that another party's change between a read
 * and a write is not lost; a timed take schedules its own release on the clock.
 */
#include "sim/firmware/global_lock_owner.h"

#include "sim/firmware/acpi_table_image.h"

namespace sim {

GlobalLockOwner::GlobalLockOwner(BoardMutex &mutex, Memory &memory, Clock &clock, Pm1Block &pm1)
    : mutex_(mutex), memory_(memory), clock_(clock), pm1_(pm1) {}

std::atomic_ref<std::uint32_t> GlobalLockOwner::lock_word() const {
  return std::atomic_ref<std::uint32_t>(
      *reinterpret_cast<std::uint32_t *>(memory_.ram_bytes(kFacsAddress + kFacsGlobalLockOffset, 4).data()));
}

std::uint32_t GlobalLockOwner::word() const { return lock_word().load(); }

bool GlobalLockOwner::take(std::optional<std::uint64_t> ticks) {
  BoardLock lock(mutex_);
  std::uint32_t old = lock_word().load();
  // A failed exchange reloads old, so ownership is tested again before each retry.
  do {
    if (old & kGlobalLockOwned) return false;
  } while (!lock_word().compare_exchange_weak(old, kGlobalLockOwned));
  if (ticks) clock_.after(*ticks, [this] { release(); });
  return true;
}

void GlobalLockOwner::set_pending() { lock_word().fetch_or(kGlobalLockPending); }

void GlobalLockOwner::release() {
  // Clearing both bits in one step returns the old word, so a pending mark set just before still
  // raises the status.
  const std::uint32_t old = lock_word().fetch_and(~(kGlobalLockOwned | kGlobalLockPending));
  if (old & kGlobalLockPending) pm1_.raise_status(kGlobalStatus);
}

}  // namespace sim
