// The PM1 event block, the release-signal register and the firmware's side
// of the ACPI global lock, with time on the board's clock.
#include <gmock/gmock.h>

#include <atomic>

#include "board_test.h"
#include "contract/driver.h"
#include "contract/os_services.h"

namespace sim_test {
namespace {

// The firmware's side of the ACPI global lock is checked from two ends: through I/O ports and the
// lock word in RAM, as an operating system would use them, and through the firmware's own objects.
// The lock word is the shared state: 0 is free, 2 is owned, 3 is owned with a waiter. Sleep moves
// the board's clock, and that is what makes the firmware let go.
constexpr std::uint16_t kPm1 = 0x1800;
constexpr std::uint16_t kReleaseRegister = 0x1830;
// Bit 5 of the enable register, seen in a 4-byte read of the block: enable fills the upper 16
// bits, so 0x20 << 16 is 0x200000.
constexpr std::uint32_t kGlobalEnableInBlock = 0x200000;
constexpr std::uint32_t kOwned = 0x2;
constexpr std::uint32_t kPending = 0x1;

std::uint32_t port(std::uint16_t number, std::uint8_t size) {
  std::uint32_t value = 0;
  GetPortVal(number, &value, size);
  return value;
}

// The lock word as the operating system's side sees it, through RAM.
std::atomic_ref<std::uint32_t> os_lock_word() {
  // Refers to the simulated RAM itself, so stores here are what the firmware sees. It must not
  // outlive the board whose memory it points into.
  return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t *>(
      sim::board().memory().ram_bytes(sim::kFacsAddress + sim::kFacsGlobalLockOffset, 4).data()));
}

class GlobalLockTest : public FirmwareBoardTest {
 protected:
  static sim::GlobalLockOwner &firmware_lock() { return board().firmware().global_lock(); }
  static sim::Pm1Block &pm1() { return board().firmware().pm1(); }
};

TEST_F(GlobalLockTest, Pm1BlockReadsStatusLowAndEnableHighWithGlobalEnableSet) {
  EXPECT_EQ(port(kPm1, 4), kGlobalEnableInBlock);
  EXPECT_EQ(port(kPm1 + 2, 1), 0x20u);
  pm1().raise_status(0x20);
  EXPECT_EQ(port(kPm1, 4), kGlobalEnableInBlock | 0x20);
  EXPECT_EQ(port(kPm1, 2), 0x20u);
}

TEST_F(GlobalLockTest, StatusBitsClearOnlyWhenWrittenWithOne) {
  pm1().raise_status(0x21);
  SetPortVal(kPm1, 0x00, 1);
  EXPECT_EQ(pm1().status(), 0x21);
  // Writing 0x20 to a status of 0x21 clears bit 5 alone and leaves 0x01.
  SetPortVal(kPm1, 0x20, 1);
  EXPECT_EQ(pm1().status(), 0x01);
}

TEST_F(GlobalLockTest, EnableIsPlainReadWrite) {
  SetPortVal(kPm1 + 2, 0x00, 1);
  EXPECT_EQ(port(kPm1, 4) & kGlobalEnableInBlock, 0u);
  SetPortVal(kPm1 + 2, 0x20, 1);
  EXPECT_EQ(pm1().enable(), 0x20);
}

TEST_F(GlobalLockTest, ReleaseSignalIsCountedOnlyForBitSeven) {
  // The second number is the running total: 0x7F lacks bit 7 and adds nothing, 0x80 and 0xFF add
  // one each, and 0x00 leaves the count at 2.
  const std::pair<std::uint32_t, unsigned> writes[] = {{0x7F, 0}, {0x80, 1}, {0xFF, 2}, {0x00, 2}};
  for (auto [value, signals] : writes) {
    SCOPED_TRACE(value);
    SetPortVal(kReleaseRegister, value, 1);
    EXPECT_EQ(pm1().release_signals(), signals);
    EXPECT_EQ(port(kReleaseRegister, 1), 0u);
  }
}

TEST_F(GlobalLockTest, FirmwareHoldsTheLockForItsTicks) {
  ASSERT_TRUE(firmware_lock().take(100));
  EXPECT_EQ(os_lock_word().load(), kOwned);
  // Tests the exact edge: still held after 99 ticks, free at 100.
  Sleep(99);
  EXPECT_EQ(os_lock_word().load(), kOwned);
  Sleep(1);
  EXPECT_EQ(os_lock_word().load(), 0u);
  EXPECT_EQ(pm1().status() & 0x20, 0) << "nobody was waiting";
}

TEST_F(GlobalLockTest, FirmwareHoldingForGoodNeverLetsGo) {
  ASSERT_TRUE(firmware_lock().take(std::nullopt));
  Sleep(10'000'000);
  EXPECT_EQ(firmware_lock().word(), kOwned);
}

TEST_F(GlobalLockTest, FirmwareCannotTakeALockSomeoneElseOwns) {
  os_lock_word().store(kOwned);
  EXPECT_FALSE(firmware_lock().take(10));
  EXPECT_EQ(firmware_lock().word(), kOwned);
}

TEST_F(GlobalLockTest, ReleaseOfAPendingLockRaisesGlobalStatus) {
  ASSERT_TRUE(firmware_lock().take(50));
  std::uint32_t expected = kOwned;
  // Sets pending only if the word is still exactly owned, as a waiter racing with the release has
  // to.
  ASSERT_TRUE(os_lock_word().compare_exchange_strong(expected, kOwned | kPending));
  Sleep(50);
  EXPECT_EQ(os_lock_word().load(), 0u);
  EXPECT_EQ(pm1().status() & 0x20, 0x20);
}

TEST_F(GlobalLockTest, FirmwareWaitingMarksPendingAndSeesTheOwnersReleaseSignal) {
  os_lock_word().store(kOwned);
  firmware_lock().set_pending();
  EXPECT_EQ(os_lock_word().load(), kOwned | kPending);
  // The owner's release: clear the word, then signal as the library does.
  os_lock_word().store(0);
  // The register reads as zero, so the value written is 0x80, one signal. The word is cleared
  // first so that the lock is already free when the signal arrives.
  SetPortVal(kReleaseRegister, port(kReleaseRegister, 1) | 0x80, 1);
  EXPECT_EQ(pm1().release_signals(), 1u);
}

}  // namespace
}  // namespace sim_test
