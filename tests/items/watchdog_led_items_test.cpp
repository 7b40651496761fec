// Groups 0x11 and 0x13 through the loaded library and the host: the
// watchdog's registers and the board's timer, and the LED switches' codes
// under the ACPI global lock.
#include <gtest/gtest.h>

#include <vector>

#include "tests/items/loaded_library.h"

namespace {

// The watchdog spans two logical devices: the output register is in this one, while activation and
// count are in the timer device.
constexpr std::uint8_t kOutputDevice = 0x0D;
constexpr std::uint8_t kOutput = 0xF0;
constexpr std::uint8_t kTimerDevice = 0x08;
constexpr std::uint8_t kActivate = 0x30;
constexpr std::uint8_t kCount = 0xF9;

// Holds one code byte for each LED switch, at offset 3 for S0 and offset 4 for S5.
const sim::VariableName kLedSetup{u"SetupLedData", sim::kBoardSetupGuid};

class WatchdogItem : public LoadedLibrary {
 protected:
  static sim::SuperIo &chip() { return sim::board().devices().super_io(); }
  static std::size_t Watchdog() { return catalogue().position_of("Watch Dog Timer"); }
  // Expects exactly one reset, caused by the watchdog at the given time, so a second reset or
  // another cause would fail the comparison.
  static std::vector<sim::BoardReset> ResetAt(std::uint64_t time) {
    return {{time, sim::ResetCause::kWatchdog}};
  }
};

TEST_F(WatchdogItem, ProgramsItsThreeRegistersFromTheValuesLowByte) {
  struct Case {
    std::int32_t value;
    std::uint8_t output, activate, count;
  };
  // A count of 30 clears bit 4 and sets bit 3 of the output register (0xF7 to 0xEF) and sets bit 4
  // of the activation register (0x21 to 0x31). Zero leaves bit 3 and the activation bit clear. 256
  // has a low byte of 0, so it behaves like zero and stops the timer.
  const Case cases[] = {
      {0, 0xE7, 0x21, 0},
      {30, 0xEF, 0x31, 30},
      {256, 0xE7, 0x21, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    // Seeded anew for each case with neighbouring bits set, so the writes must preserve them. The
    // 0x55 in the count shows that a zero is really written.
    chip().set_reg(kOutputDevice, kOutput, 0xF7);
    chip().set_reg(kTimerDevice, kActivate, 0x21);
    chip().set_reg(kTimerDevice, kCount, 0x55);
    EXPECT_EQ(catalogue().write(Watchdog(), c.value, 0).status, STS_SUCCESS);
    EXPECT_EQ(chip().reg(kOutputDevice, kOutput), c.output);
    EXPECT_EQ(chip().reg(kTimerDevice, kActivate), c.activate);
    EXPECT_EQ(chip().reg(kTimerDevice, kCount), c.count);
  }
  // The item can only be written: reading it is answered as not implemented.
  EXPECT_EQ(catalogue().read(Watchdog()).status, STS_NOT_IMPLEMENTED);
  EXPECT_EQ(catalogue().describe(Watchdog()).flags, ITEM_FLAG_ATTRIBUTE27);
}

TEST_F(WatchdogItem, TheBoardResetsWhenTheTimerIsNotFedInTime) {
  const std::uint64_t start = sim::board().clock().now();
  catalogue().write(Watchdog(), 30, 0);
  EXPECT_TRUE(chip().watchdog_running());
  sim::board().clock().advance(29000);
  // Feeding restarts the full 30 seconds. At 58 seconds the board is still up, although the first
  // period ended at 30. The reset is due 30 seconds after the feed at 29, at 59000 ms from the
  // start.
  catalogue().write(Watchdog(), 30, 0);
  sim::board().clock().advance(29000);
  EXPECT_TRUE(sim::board().resets().empty()) << "fed in time";
  sim::board().clock().advance(1000);
  EXPECT_EQ(sim::board().resets(), ResetAt(start + 59000));
  // The timer does not start over after it has fired.
  EXPECT_FALSE(chip().watchdog_running());
}

TEST_F(WatchdogItem, WritingZeroStopsTheTimer) {
  catalogue().write(Watchdog(), 30, 0);
  sim::board().clock().advance(10000);
  catalogue().write(Watchdog(), 0, 0);
  // Ten minutes, far beyond the 30 seconds first set, so a timer that was still running would have
  // fired.
  sim::board().clock().advance(600000);
  EXPECT_TRUE(sim::board().resets().empty());
}

class LedSwitches : public LoadedLibrary {
 protected:
  static sim::Nvram &nvram() { return sim::board().firmware().nvram(); }
};

TEST_F(LedSwitches, DescribeAsOnOffSwitchesThatDefaultToOn) {
  for (const char *name : {"RGB LED S0 Switch", "RGB LED S5 Switch"}) {
    SCOPED_TRACE(name);
    const ITEM_INFO info = catalogue().describe(catalogue().position_of(name));
    EXPECT_EQ(info.default_value, 1);
    EXPECT_EQ(info.step, 1);
    EXPECT_EQ(info.count, 2);
    EXPECT_EQ(info.flags, 0u);
  }
}

TEST_F(LedSwitches, DecodeTheStoredCodeAndEncodeWithTheCompanionBit) {
  struct Case {
    const char *name;
    std::uint32_t offset;
    std::uint8_t stored;
    bool readFirst;  // the first read decodes the companion bit; before it the bit is 0
    std::int32_t reads;
    std::int32_t written;
    std::uint8_t stores;
  };
  // The low bit is the inverted switch, so 0 and 2 read as on, 1 and 3 as off. In the S0 rows a
  // write also flips the upper bit: stored 3 (off) written on becomes 0, and stored 1 written on
  // becomes 2.
  const Case cases[] = {
      {"RGB LED S0 Switch", 3, 3, true, 0, 1, 0},     {"RGB LED S0 Switch", 3, 2, true, 1, 0, 1},
      {"RGB LED S0 Switch", 3, 1, true, 0, 1, 2},     {"RGB LED S0 Switch", 3, 0, true, 1, 0, 3},
      {"RGB LED S5 Switch", 4, 0, true, 1, 5, 3},     {"RGB LED S5 Switch", 4, 3, false, 0, 1, 2},
      {"RGB LED S5 Switch", 4, 0, true, 1, 0x101, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " stored " << int{c.stored} << " written " << c.written);
    nvram().write_field(kLedSetup, c.offset, 1, c.stored);
    // Each case needs a fresh load, because the library keeps the decoded code between calls.
    Reload();
    const std::size_t led = catalogue().position_of(c.name);
    // Skipping the read changes the result: a stored 3 switched on becomes 2 here, but 0 in the S0
    // row that reads first.
    if (c.readFirst) {
      const ITEM_STATUS read = catalogue().read(led);
      EXPECT_EQ(read.status, STS_SUCCESS);
      EXPECT_EQ(read.value, c.reads);
    }
    EXPECT_EQ(catalogue().write(led, c.written, 0).status, STS_SUCCESS);
    EXPECT_EQ(nvram().read_field(kLedSetup, c.offset, 1), c.stores);
    EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u) << "the lock is released";
  }
}

TEST_F(LedSwitches, AWriteWaitsForTheGlobalLockAndStoresOnlyOnceItHasIt) {
  const std::size_t s0 = catalogue().position_of("RGB LED S0 Switch");
  // The firmware gives the lock back after a while, so the write is delayed but succeeds.
  sim::board().firmware().global_lock().take(500);
  sim::board().log().clear();
  EXPECT_EQ(catalogue().write(s0, 0, 0).status, STS_SUCCESS);
  EXPECT_EQ(nvram().read_field(kLedSetup, 3, 1), 1u);
  const std::vector<sim::Access> log = sim::board().log().entries();
  // The first port write marks the request that stores the variable. Waits are allowed only before
  // it, which shows the lock is held by the time the request is made.
  const auto smi = std::find_if(log.begin(), log.end(), [](const sim::Access &access) {
    return std::holds_alternative<sim::PortWrite>(access);
  });
  ASSERT_NE(smi, log.end());
  EXPECT_TRUE(std::any_of(log.begin(), smi, [](const sim::Access &access) {
    return std::holds_alternative<sim::SleepCall>(access);
  })) << "the request follows the waits for the lock";
  EXPECT_FALSE(std::any_of(smi, log.end(), [](const sim::Access &access) {
    return std::holds_alternative<sim::SleepCall>(access);
  }));
}

TEST_F(LedSwitches, AWriteWithoutTheGlobalLockStoresNothingAndSetsNoStatus) {
  const std::size_t s0 = catalogue().position_of("RGB LED S0 Switch");
  EXPECT_EQ(catalogue().read(s0).value, 1) << "shipped on (code 2)";
  sim::board().firmware().global_lock().take(std::nullopt);
  // Field writes are counted instead of comparing the byte, so storing the same value again would
  // be noticed too.
  const std::size_t before = nvram().field_writes().size();
  EXPECT_EQ(catalogue().write(s0, 0, ITEM_REQ_SAVE).status, STS_NOT_SET);
  EXPECT_EQ(nvram().field_writes().size(), before);
  // The firmware still has the lock here, so this read is answered without it.
  EXPECT_EQ(catalogue().read(s0).value, 1) << "the kept code stays as it was";
}

}  // namespace
