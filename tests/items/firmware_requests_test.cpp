// Variable requests through the mailbox and the SMI, and the ACPI global
// lock against the board's firmware.
#include <gtest/gtest.h>

#include "contract/driver.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/acpi_table_search.h"
#include "items/platform/firmware_mailbox.h"
#include "items/platform/global_lock.h"
#include "sim/firmware/acpi_table_image.h"
#include "tests/items/platform_probe.h"

namespace {

// Offsets from the power management base: the enable half of PM1 follows its two-byte status half,
// which sits at the base itself.
constexpr std::uint32_t kPm1Enable = sim::kPmBase + 2;
constexpr std::uint32_t kReleaseSignalPort = sim::kPmBase + 0x30;

// The helpers ask sim::board() at each call and keep no reference, so they follow whichever board
// is current.
class FirmwareRequests : public FreshPlatform {
 protected:
  // Copies the bytes out of board memory, so a later request cannot change what a test compares.
  static std::vector<std::uint8_t> Mailbox(std::uint32_t length) {
    const auto bytes = sim::board().memory().ram_bytes(sim::kMailboxAddress, length);
    return {bytes.begin(), bytes.end()};
  }
  static sim::Firmware &firmware() { return sim::board().firmware(); }
  static std::vector<sim::MemoryMap> Mappings() { return sim::board().log().of<sim::MemoryMap>(); }
};

TEST_F(FirmwareRequests, AGetBuildsTheWholeRequestBlock) {
  const PlatformProbe &platform = Load();
  // The stored value is not zero because a failed get also answers 0 and would otherwise look like
  // success.
  firmware().nvram().write_field(sim::kOsIndicationsVariable, 0, 1, 0x04);
  EXPECT_EQ(platform.GetFirmwareVariable(u"OsIndications", kGlobalVariableGuid, 0, 1), 0x04u);

  // 16 bytes of head, 16 of GUID and 240 for the name, which is room for 120 UTF-16 units.
  std::vector<std::uint8_t> expected(272, 0);
  // Four little-endian words: 0, the size 1, the value word 4 and the command 0x80000006, which is
  // one below the command of a set.
  const std::uint8_t head[16] = {0, 0, 0, 0, 1, 0, 0, 0, 0x04, 0, 0, 0, 0x06, 0, 0, 0x80};
  // The first three fields of a GUID lie in memory little-endian, the last eight bytes in written
  // order.
  const std::uint8_t guid[16] = {0x61, 0xDF, 0xE4, 0x8B, 0xCA, 0x93, 0xD2, 0x11,
                                 0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C};
  std::memcpy(expected.data(), head, 16);
  std::memcpy(expected.data() + 16, guid, 16);
  const std::u16string name = u"OsIndications";
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Each character takes two bytes; the high one stays 0 from the fill, as does the rest of the
    // name area, so leftovers from elsewhere would fail the comparison.
    expected[32 + 2 * i] = static_cast<std::uint8_t>(name[i]);
  }
  EXPECT_EQ(Mailbox(272), expected) << "the block as sent, with the firmware's answer in the value word";
}

TEST_F(FirmwareRequests, ARequestAfterTheFirstLookupIsOneSmiAndTwoMailboxMappings) {
  const PlatformProbe &platform = Load();
  // Gets the one-time lookup of the mailbox out of the way; clearing the log then leaves only the
  // traffic of the second request to count.
  platform.GetFirmwareVariable(u"Setup", kSetupGuid, 1, 1);
  sim::board().log().clear();

  firmware().nvram().write_field(sim::kSetupVariable, 3318, 1, 1);
  EXPECT_EQ(platform.GetFirmwareVariable(u"Setup", kSetupGuid, 3318, 1), 1u);
  EXPECT_EQ(sim::board().log().of<sim::PortWrite>(),
            (std::vector<sim::PortWrite>{{sim::kSmiCommandPort, 1, 0x90}}));
  // A get maps the block twice, while the set below, which reads nothing back, maps it once.
  EXPECT_EQ(Mappings(), (std::vector<sim::MemoryMap>(2, {sim::kMailboxAddress, kMailboxSize, true})));
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(FirmwareRequests, ASetWritesTheFieldAndReadsNothingBack) {
  const PlatformProbe &platform = Load();
  platform.GetFirmwareVariable(u"Setup", kSetupGuid, 1, 1);
  sim::board().log().clear();
  platform.SetFirmwareVariable(u"Setup", kSetupGuid, 0x10, 2, 0xBEEF);
  EXPECT_EQ(firmware().nvram().read_field(sim::kSetupVariable, 0x10, 2), 0xBEEFu);
  // A second mapping here would mean that the answer was fetched as for a get.
  EXPECT_EQ(Mappings().size(), 1u);
  // Byte 12 is the low byte of the command word, the one in which a set differs from a get.
  EXPECT_EQ(Mailbox(16)[12], 0x07) << "command 0x80000007";
}

TEST_F(FirmwareRequests, AMissingVariableAnswersZeroAndTheFirmwareRecordsIt) {
  const PlatformProbe &platform = Load();
  // An unknown name, then a known variable at offset 4096. The caller sees 0 for both and cannot
  // tell it from a stored 0, so the firmware's own error list shows that both requests reached it.
  EXPECT_EQ(platform.GetFirmwareVariable(u"NoSuchVariable", kSetupGuid, 0, 4), 0u);
  EXPECT_EQ(platform.GetFirmwareVariable(u"OsIndications", kGlobalVariableGuid, 4096, 4), 0u);
  EXPECT_EQ(firmware().errors().entries().size(), 2u);
}

TEST_F(FirmwareRequests, ANameLongerThanTheBlockHoldsIsNeverSent) {
  const PlatformProbe &platform = Load();
  // 121 characters need 242 bytes, two more than the name area holds.
  const std::u16string long_name(121, u'A');
  EXPECT_EQ(platform.GetFirmwareVariable(long_name.c_str(), kSetupGuid, 0, 1), 0u);
  platform.SetFirmwareVariable(long_name.c_str(), kSetupGuid, 0, 1, 1);
  // The whole log is checked, not just the SMI port: the length is refused before the mailbox is
  // even mapped. This relies on Load leaving the log empty.
  EXPECT_TRUE(sim::board().log().entries().empty());
}

TEST_F(FirmwareRequests, WithoutAMailboxAGetAnswersZeroAndNoSmiIsRaised) {
  const PlatformProbe &platform = Load(sim::Scenario{.acpi = sim::AcpiVariation::kNoMailboxName});
  EXPECT_EQ(platform.GetFirmwareVariable(u"Setup", kSetupGuid, 1, 1), 0u);
  // Only port writes are ruled out, since the search for the mailbox may itself leave other
  // entries in the log.
  EXPECT_TRUE(sim::board().log().of<sim::PortWrite>().empty());
}

using GlobalLock = FirmwareRequests;

// Sleeps measure the wait: an attempt that fails costs one, so a lock taken at once shows none.
std::size_t Sleeps() { return sim::board().log().of<sim::SleepCall>().size(); }

TEST_F(GlobalLock, AFreeLockIsTakenAtOnceAndReleasedWithoutPortWrites) {
  const PlatformProbe &platform = Load();
  EXPECT_EQ(platform.AcquireGlobalLock(kGlobalLockTries), 1);
  EXPECT_EQ(firmware().global_lock().word(), sim::kGlobalLockOwned);
  EXPECT_EQ(Sleeps(), 0u);
  sim::board().log().clear();
  platform.ReleaseGlobalLock();
  EXPECT_EQ(firmware().global_lock().word(), 0u);
  // Nobody marked the lock pending, so there is no waiter to signal and the release only clears
  // the word.
  EXPECT_TRUE(sim::board().log().of<sim::PortWrite>().empty());
  EXPECT_TRUE(sim::board().log().of<sim::PortRead>().empty());
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(GlobalLock, AFacsWhoseLockWordIsNotAlignedIsNeverTaken) {
  // Without the table service the library has to take the tables from memory, where the next step
  // can alter one.
  const PlatformProbe &platform = Load(sim::Scenario{.firmware_table_service = false});
  // The FADT in memory names the FACS two bytes on.
  sim::board().memory().ram_bytes(sim::kFadtAddress + kFadtFirmwareCtrlOffset, 1)[0] += 2;
  EXPECT_EQ(platform.AcquireGlobalLock(kGlobalLockTries), 0);
  // A release after a failed acquire has to leave the lock word alone as well.
  platform.ReleaseGlobalLock();
  EXPECT_EQ(firmware().global_lock().word(), 0u);
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(GlobalLock, WaitsForAFirmwareOwnerThatLetsGo) {
  const PlatformProbe &platform = Load();
  ASSERT_TRUE(firmware().global_lock().take(50));
  EXPECT_EQ(platform.AcquireGlobalLock(kGlobalLockTries), 1);
  // The range allows a few attempts beyond the 50 ticks, but not a second long wait.
  EXPECT_GE(Sleeps(), 50u);
  EXPECT_LT(Sleeps(), 60u);
  EXPECT_EQ(firmware().global_lock().word(), sim::kGlobalLockOwned);
}

TEST_F(GlobalLock, GivesUpAfterItsTriesAgainstAnOwnerThatNeverLetsGoAndLeavesPendingSet) {
  const PlatformProbe &platform = Load();
  // Without a tick count the owner keeps the lock for good.
  ASSERT_TRUE(firmware().global_lock().take(std::nullopt));
  EXPECT_EQ(platform.AcquireGlobalLock(kGlobalLockTries), 0);
  // Every try is followed by a sleep, the last one too.
  EXPECT_EQ(Sleeps(), kGlobalLockTries);
  EXPECT_EQ(firmware().global_lock().word(), sim::kGlobalLockOwned | sim::kGlobalLockPending);
  EXPECT_TRUE(sim::board().leaks().empty());
}

// A firmware that holds the lock for ten ticks: the first attempt marks it
// pending, the owner clears both bits at tick 10, and the exchange after the
// one that finds the word cleared takes it: the twelfth.
struct LastAttemptCase {
  std::uint32_t tries;
  int acquired;
};

class GlobalLockTries : public GlobalLock, public testing::WithParamInterface<LastAttemptCase> {};

TEST_P(GlobalLockTries, CountEveryAttempt) {
  const PlatformProbe &platform = Load();
  ASSERT_TRUE(firmware().global_lock().take(10));
  EXPECT_EQ(platform.AcquireGlobalLock(GetParam().tries), GetParam().acquired);
}

// The limits lie on both sides of the edge: 11 tries run out on the attempt that finds the word
// cleared, 12 leave one more to take it.
INSTANTIATE_TEST_SUITE_P(OwnerForTenTicks, GlobalLockTries,
                         testing::Values(LastAttemptCase{11, 0}, LastAttemptCase{12, 1}));

TEST_F(GlobalLock, WithoutALimitWaitsUntilTheLockIsFree) {
  const PlatformProbe &platform = Load();
  // Longer than the 3000 tries after which a sensor reading gives up.
  ASSERT_TRUE(firmware().global_lock().take(5000));
  EXPECT_EQ(platform.AcquireGlobalLock(kGlobalLockUnlimited), 1);
  EXPECT_GE(Sleeps(), 5000u);
}

TEST_F(GlobalLock, AReleaseWithPendingSetSignalsInOrder) {
  const PlatformProbe &platform = Load();
  ASSERT_EQ(platform.AcquireGlobalLock(kGlobalLockTries), 1);
  // Stands for a firmware that asks for the lock while the library owns it; the release must then
  // signal.
  firmware().global_lock().set_pending();
  sim::board().log().clear();
  platform.ReleaseGlobalLock();
  std::vector<std::uint16_t> ports;
  // Reads and writes go into one list because their order across the registers is what counts;
  // filtering the log by type would lose it.
  for (const sim::Access &access : sim::board().log().entries()) {
    if (const auto *read = std::get_if<sim::PortRead>(&access)) {
      ports.push_back(read->port);
    } else if (const auto *write = std::get_if<sim::PortWrite>(&access)) {
      ports.push_back(write->port);
      EXPECT_EQ(write->size, 1);
    }
  }
  // Two accesses to each register: first enable, then status, and the release signal last.
  const std::vector<std::uint16_t> expected = {kPm1Enable,   kPm1Enable,         sim::kPmBase,
                                               sim::kPmBase, kReleaseSignalPort, kReleaseSignalPort};
  EXPECT_EQ(ports, expected);
  EXPECT_EQ(firmware().pm1().release_signals(), 1u);
  EXPECT_EQ(firmware().global_lock().word(), 0u);
}

TEST_F(GlobalLock, WithoutGlobalEnableTheWaitGivesUpWithoutTouchingTheFacs) {
  const PlatformProbe &platform = Load();
  // This write is logged too, so the log is cleared after it.
  SetPortVal(kPm1Enable, 0, 1);  // the OS has not enabled the global lock's events
  sim::board().log().clear();
  EXPECT_EQ(platform.AcquireGlobalLock(kGlobalLockTries), 0);
  // The wait for the enable bit has a limit of its own, independent of the tries passed in, and
  // comes before the lock word is looked at.
  EXPECT_EQ(Sleeps(), 10001u) << "one after each of the 10000 further reads, and one more";
  for (const sim::MemoryMap &map : Mappings()) {
    EXPECT_NE(map.physical, sim::kFacsAddress);
  }
  EXPECT_EQ(firmware().global_lock().word(), 0u);
}

TEST_F(GlobalLock, WithoutAPm1PortFailsAtOnceAndTouchesNoPort) {
  // Without firmware no PM1 port can be found, so there is nothing to poll and the acquire fails
  // without a sleep.
  const PlatformProbe &platform = Load(sim::Scenario{.firmware = false});
  EXPECT_EQ(platform.AcquireGlobalLock(kGlobalLockTries), 0);
  platform.ReleaseGlobalLock();
  EXPECT_TRUE(sim::board().log().of<sim::PortRead>().empty());
  EXPECT_TRUE(sim::board().log().of<sim::PortWrite>().empty());
  EXPECT_EQ(Sleeps(), 0u);
}

}  // namespace
