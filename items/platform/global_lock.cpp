#include "items/platform/global_lock.h"

#include <atomic>
#include <optional>

#include "common/physical_view.h"
#include "contract/os_services.h"
#include "items/core/byte_fields.h"
#include "items/core/spin_guard.h"
#include "items/platform/fadt_values.h"
#include "items/platform/port_io.h"

namespace {

// Covers the lock dword, which ends at byte 16 + 4 = 20.
constexpr std::uint32_t kFacsMappingLength = 24;
constexpr std::uint32_t kFacsGlobalLockOffset = 16;
constexpr std::uint32_t kLockPending = 0x1;
constexpr std::uint32_t kLockOwned = 0x2;

constexpr std::uint16_t kPm1EnableOffset = 2;
constexpr std::uint16_t kPm1StatusOffset = 0;
constexpr std::uint8_t kGlobalEnable = 0x20;  // GBL_EN in PM1 enable, GBL_STS in PM1 status
// A dword read of the PM1 event block gives status in bits 15..0 and enable
// in bits 31..16.
constexpr std::uint32_t kPm1GlobalEnableInBlock = std::uint32_t{kGlobalEnable}
                                                  << (kPm1EnableOffset * kBitsPerByte);
constexpr std::uint32_t kGlobalEnableWaitReads = 10000;
// The chipset register beside the PM1 block that signals the release to the firmware.
constexpr std::uint16_t kReleaseSignalOffset = 0x30;
constexpr std::uint8_t kReleaseSignal = 0x80;
constexpr std::uint32_t kWaitMilliseconds = 1;
constexpr std::uint32_t kReleaseMappingTries = 3;

// Serialises this process's users of the lock among themselves: taken
// before the wait for the firmware, let go at the release or when the lock
// was not had. No other guard is held when it is taken.
std::atomic_flag g_lockUsersGuard = ATOMIC_FLAG_INIT;

// Port 0 counts as no PM1 block and fails at once. The mask is 0x20 << 16 = 0x200000, bit 21 of
// the dword. This wait is not counted in the tries of AcquireGlobalLock.
bool WaitForGlobalEnable(std::uint16_t pm1Port) {
  if (pm1Port == 0) {
    return false;
  }
  if ((ReadPortDword(pm1Port) & kPm1GlobalEnableInBlock) != 0) {
    return true;
  }
  for (std::uint32_t read = 0; read < kGlobalEnableWaitReads; ++read) {
    Sleep(kWaitMilliseconds);
    if ((ReadPortDword(pm1Port) & kPm1GlobalEnableInBlock) != 0) {
      return true;
    }
  }
  Sleep(kWaitMilliseconds);
  return false;
}

// The FACS the FADT names, or 0 when it names none or one whose lock word
// an atomic exchange cannot take: the word must be aligned.
std::uint32_t LockableFacsAddress() {
  const std::uint32_t facsAddress = GetFacsAddress();
  return (facsAddress + kFacsGlobalLockOffset) % alignof(std::uint32_t) == 0 ? facsAddress : 0;
}

// The reference points into the mapping, so the view must outlive it.
std::atomic_ref<std::uint32_t> LockWord(const PhysicalView &facs) {
  return std::atomic_ref<std::uint32_t>(
      *reinterpret_cast<std::uint32_t *>(facs.bytes() + kFacsGlobalLockOffset));
}

void SetPortBits(std::uint16_t port, std::uint8_t bits) { WritePortByte(port, ReadPortByte(port) | bits); }

bool TakeLockWord(std::uint32_t tries) {
  if (!WaitForGlobalEnable(GetPm1EventPort())) {
    return false;
  }
  const std::uint32_t facsAddress = LockableFacsAddress();
  if (facsAddress == 0) {
    return false;
  }
  PhysicalView facs(facsAddress, kFacsMappingLength);
  if (!facs.mapped()) {
    return false;
  }
  std::atomic_ref<std::uint32_t> lock = LockWord(facs);
  std::uint32_t old = lock.load();
  for (std::uint32_t attempt = 0; tries == kGlobalLockUnlimited || attempt < tries; ++attempt) {
    const std::uint32_t wanted = (old & kLockOwned) != 0 ? kLockOwned | kLockPending : kLockOwned;
    // On success old keeps the value found, which was the value expected.
    if (lock.compare_exchange_strong(old, wanted) && (old & kLockOwned) == 0) {
      return true;
    }
    Sleep(kWaitMilliseconds);
  }
  return false;
}

// The release's mapping is asked for again when refused: a lock left owned
// keeps the firmware and every later caller out for good.
void ReleaseLockWord() {
  const std::uint32_t facsAddress = LockableFacsAddress();
  if (facsAddress == 0) {
    return;
  }
  std::optional<PhysicalView> facs;
  for (std::uint32_t attempt = 0; attempt < kReleaseMappingTries && !(facs && facs->mapped()); ++attempt) {
    facs.emplace(facsAddress, kFacsMappingLength);
  }
  if (!facs->mapped()) {
    return;
  }
  std::atomic_ref<std::uint32_t> lock = LockWord(*facs);
  std::uint32_t old = lock.load();
  while (!lock.compare_exchange_weak(old, old & ~(kLockOwned | kLockPending))) {
  }
  const std::uint16_t pm1Port = GetPm1EventPort();
  if ((old & kLockPending) == 0 || pm1Port == 0) {
    return;
  }
  SetPortBits(pm1Port + kPm1EnableOffset, kGlobalEnable);
  SetPortBits(pm1Port + kPm1StatusOffset, kGlobalEnable);
  SetPortBits(pm1Port + kReleaseSignalOffset, kReleaseSignal);
}

}  // namespace

int AcquireGlobalLock(std::uint32_t tries) {
  TakeSpinFlag(g_lockUsersGuard);
  if (TakeLockWord(tries)) {
    return 1;
  }
  ReleaseSpinFlag(g_lockUsersGuard);
  return 0;
}

void ReleaseGlobalLock() {
  ReleaseLockWord();
  ReleaseSpinFlag(g_lockUsersGuard);
}
