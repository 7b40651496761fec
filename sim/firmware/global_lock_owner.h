// The firmware's side of the ACPI global lock in the FACS: bit 0 pending,
// bit 1 owned. The firmware can take the lock for a number of ticks of the
// board's clock, or for good; when it lets go of a lock marked pending it
// raises GBL_STS, as the other party expects. It can also mark the lock
// pending while someone else owns it, as a firmware waiting for it does;
// the owner's release signal then reaches the PM1 block.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "sim/base/board_mutex.h"
#include "sim/core/clock.h"
#include "sim/core/memory.h"
#include "sim/firmware/pm1_block.h"

namespace sim {

constexpr std::uint32_t kGlobalLockPending = 0x1;
constexpr std::uint32_t kGlobalLockOwned = 0x2;

class GlobalLockOwner {
 public:
  GlobalLockOwner(BoardMutex &mutex, Memory &memory, Clock &clock, Pm1Block &pm1);

  // Takes the lock when it is free: for `ticks` milliseconds, or for good
  // when none. False when someone else owns it.
  bool take(std::optional<std::uint64_t> ticks);
  // Marks the lock, owned by someone else, as wanted by the firmware.
  void set_pending();
  // The lock word as it is now.
  std::uint32_t word() const;

 private:
  void release();
  std::atomic_ref<std::uint32_t> lock_word() const;

  BoardMutex &mutex_;
  Memory &memory_;
  Clock &clock_;
  Pm1Block &pm1_;
};

}  // namespace sim
