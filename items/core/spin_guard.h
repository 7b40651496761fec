// A small guard for one piece of shared state: a spin lock on a plain
// std::atomic_flag, held for the guard's scope. A waiter first gives up the
// rest of its time slice and, after a few tries, sleeps a millisecond at a
// time, so a holder that waits for the hardware is not starved.
//
// Each piece of shared state has its own guard; an item that touches none
// takes no guard. A thread that holds several takes them in this order, and
// never takes one that comes earlier than one it holds:
//
//   1. the users of the ACPI global lock in this process (items/platform/global_lock.cpp),
//      held from before the wait for the firmware's lock to its release: the
//      only guard ever held while waiting for the firmware;
//   2. the core-ratio staging state (items/groups/core_ratio_items.cpp);
//   3. the fan source lists (items/groups/fan_source_items.cpp);
//   4. an item's own state, one per item: a stored setting's cache
//      (items/settings/stored_item.h), an adaptive voltage's table
//      (items/groups/adaptive_voltage_items.h);
//   5. the board-variant cache (items/platform/board_variant_cache.cpp);
//   6. the SMBus base cache (items/platform/smbus.cpp);
//   7. the SMBus controller, for a whole transaction (items/platform/smbus.cpp);
//   8. the overclocking mailbox (items/platform/oc_mailbox.cpp);
//   9. the firmware request block and its mailbox (items/platform/firmware_variables.cpp);
//  10. what is kept from the ACPI tables (items/platform/acpi_tables_guard.h);
//  11. the trace buffer (items/core/trace.cpp).
#pragma once

#include <atomic>

// Takes the flag, waiting as a SpinGuard does; ReleaseSpinFlag lets it go.
// For a guard whose hold spans two calls.
void TakeSpinFlag(std::atomic_flag &flag);
void ReleaseSpinFlag(std::atomic_flag &flag);

class SpinGuard {
 public:
  explicit SpinGuard(std::atomic_flag &flag) : flag_(flag) { TakeSpinFlag(flag_); }
  ~SpinGuard() { ReleaseSpinFlag(flag_); }
  SpinGuard(const SpinGuard &) = delete;
  SpinGuard &operator=(const SpinGuard &) = delete;

 private:
  std::atomic_flag &flag_;
};
