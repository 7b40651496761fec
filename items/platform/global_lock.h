// The ACPI global lock in the FACS, shared with the firmware.
#pragma once

#include <cstdint>

constexpr std::uint32_t kGlobalLockTries = 3000;
constexpr std::uint32_t kGlobalLockUnlimited = 0;

// 1 when the lock is held, 0 when it could not be taken in tries attempts of
// 1 ms (tries 0: no limit). A caller that gets 0 leaves the protected state alone.
int AcquireGlobalLock(std::uint32_t tries);
void ReleaseGlobalLock();
