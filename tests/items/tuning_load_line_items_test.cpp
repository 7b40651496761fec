// Groups 0x09 and 0x0E through the loaded library and the host: the tuning
// selectors' rules over the overclocking settings, and the load-line codes
// in the voltage regulator of both board variants under the ACPI global lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/board/scenarios.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/firmware/load_line_levels.h"
#include "sim/firmware/overclocking_variables.h"
#include "tests/items/loaded_library.h"
#include "tests/items/overclocking_ids.h"
#include "tests/items/setting_offsets.h"

namespace {

constexpr std::uint32_t kTuningPresetOffset = 0;
constexpr std::uint32_t kCpuLoadLineOffset = sim::kOcCpuLoadLine;
constexpr std::uint32_t kGraphicsLoadLineOffset = sim::kOcGraphicsLoadLine;

constexpr const char *kRatioMode = "Customized ratio setting";
constexpr const char *kTuningPreset = "Dexo Overclocking";
constexpr const char *kGraphicsLoadLine = "CPU Graphics Load-line Calibration";

// Reaches single bytes of the overclocking settings directly in the simulated variable store,
// without going through the library. A test can thus prepare what an item will find and check what
// it left behind.
class OverclockingSettingsItems : public LoadedLibrary {
 protected:
  static sim::Nvram &nvram() { return sim::board().firmware().nvram(); }
  static std::uint32_t Stored(std::uint32_t offset) {
    // The dereference requires that the variable exists and is long enough to hold the byte.
    return *nvram().read_field(sim::kOverclockingSettings, offset, 1);
  }
  static void Store(std::uint32_t offset, std::uint8_t value) {
    nvram().write_field(sim::kOverclockingSettings, offset, 1, value);
  }
};

using TuningPresets = OverclockingSettingsItems;

TEST_F(TuningPresets, RatioModeReadsCustomizedRatiosWhateverIsStored) {
  // None of these stored values may show through: the item answers 2 for each of them.
  for (const std::uint8_t stored : {0, 2, 9}) {
    SCOPED_TRACE(int{stored});
    Store(sim::kOcPerformanceRatioMode, stored);
    // The library is loaded again after the byte is changed, so the items start from the new
    // settings.
    Reload();
    const ITEM_STATUS read = catalogue().read(catalogue().position_of(kRatioMode));
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, 2);
  }
}

TEST_F(TuningPresets, RatioModeStoresWhatItIsGivenExcept255) {
  struct Case {
    std::int32_t value;
    std::uint32_t request;
    std::uint32_t stored;
  };
  // Only 255 itself is left out: 254, 256 and the host's extreme words are stored as their byte.
  const Case cases[] = {{1, ITEM_REQ_SAVE, 1},
                        {255, ITEM_REQ_SAVE, 7},
                        {3, ITEM_REQ_APPLY, 7},
                        {254, ITEM_REQ_SAVE, 254},
                        {256, ITEM_REQ_SAVE, 0},
                        {-1, ITEM_REQ_SAVE, 0xFF},
                        {0x7FFFFFFF, ITEM_REQ_SAVE, 0xFF},
                        {static_cast<std::int32_t>(0x80000000), ITEM_REQ_SAVE, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    Store(sim::kOcPerformanceRatioMode, 7);
    EXPECT_EQ(catalogue().write(catalogue().position_of(kRatioMode), c.value, c.request).status, STS_SUCCESS);
    EXPECT_EQ(Stored(sim::kOcPerformanceRatioMode), c.stored);
  }
}

TEST_F(TuningPresets, TuningPresetReadsManualWhileTheVoltageModeIsNotAutomatic) {
  struct Case {
    std::uint8_t voltageMode;
    std::uint8_t stored;
    std::int32_t reads;
  };
  const Case cases[] = {{0, 3, 3}, {0, 5, 5}, {2, 3, 1}, {1, 0, 1}, {255, 3, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "voltage mode " << int{c.voltageMode} << " stored " << int{c.stored});
    Store(kVoltageModeOffset, c.voltageMode);
    Store(kTuningPresetOffset, c.stored);
    Reload();
    const ITEM_STATUS read = catalogue().read(catalogue().position_of(kTuningPreset));
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, c.reads);
  }
}

TEST_F(TuningPresets, TuningPresetStoresOnlyWhenAskedToSave) {
  const std::size_t preset = catalogue().position_of(kTuningPreset);
  // An apply request is accepted but leaves the byte at its initial 0.
  EXPECT_EQ(catalogue().write(preset, 3, ITEM_REQ_APPLY).status, STS_SUCCESS);
  EXPECT_EQ(Stored(kTuningPresetOffset), 0u);
  EXPECT_EQ(catalogue().write(preset, 5, ITEM_REQ_SAVE).status, STS_SUCCESS);
  EXPECT_EQ(Stored(kTuningPresetOffset), 5u);
  // Read without reloading, so the running library must follow its own save.
  EXPECT_EQ(catalogue().read(preset).value, 5);
}

TEST_F(TuningPresets, RatioModeIsHiddenWhenTheTurboRatioLimitsAreNotProgrammable) {
  // Replaces the board the fixture loaded, because registration depends on the processor found at
  // load time.
  LoadOn(sim::locked_processor());
  const std::vector<ITEM_ID> ids = RegisteredIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ITEM_ID{0x09060001}), 0);
  // A second item of the group must still be there, which shows that one item is hidden and not
  // the whole group.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ITEM_ID{0x09080000}), 1);
}

bool InSmbusController(std::uint16_t port) {
  // The range is half open: the port just past the controller's window is not counted.
  return port >= sim::kSmbusBaseAsShipped && port < sim::kSmbusBaseAsShipped + sim::kSmbusIoSize;
}
bool IsSmbusAccess(const sim::Access &access) {
  if (const auto *read = std::get_if<sim::PortRead>(&access)) return InSmbusController(read->port);
  if (const auto *write = std::get_if<sim::PortWrite>(&access)) return InSmbusController(write->port);
  return false;
}
bool IsWait(const sim::Access &access) { return std::holds_alternative<sim::SleepCall>(access); }

// The regulator of each board variant and where its load-line codes live.
struct Variant {
  std::uint8_t strapCode;
  std::uint8_t address;
};
// The two variants answer at different bus addresses, so a test must look at the chip that belongs
// to its strap code.
constexpr Variant kVariant0{sim::kVariant0StrapCode, 0x20};
constexpr Variant kVariant1{sim::kVariant1StrapCode, 0x21};
// Strap code 2 names no variant: the regulator answers at 0x21, and the
// items use the register map of every variant other than 1.
constexpr Variant kUnknownVariant{2, 0x21};

class LoadLine : public OverclockingSettingsItems {
 protected:
  // Loads the library on a board with the given strap code and remembers the regulator's address.
  // Call it before regulator(), which otherwise uses the default address.
  void LoadOnVariant(const Variant &variant) {
    sim::Scenario scenario;
    scenario.strap_code = variant.strapCode;
    LoadOn(scenario);
    address_ = variant.address;
  }
  sim::SmbusRegisterFile &regulator() const { return sim::board().devices().smbus().device(address_); }

  // Counts port accesses to the controller and not whole transfers, so it serves mainly to show
  // that there were none.
  static std::size_t SmbusAccesses() {
    const std::vector<sim::Access> log = sim::board().log().entries();
    return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), IsSmbusAccess));
  }

 private:
  // Tests that do not choose a variant rely on this matching the board the fixture loads by
  // default.
  std::uint8_t address_ = kVariant1.address;
};

TEST_F(LoadLine, WritesTheLevelsCodeAndReadsItBack) {
  struct Register {
    std::uint8_t reg;
    std::uint8_t before;
    std::uint8_t after;
  };
  struct Case {
    Variant variant;
    const char *item;
    std::int32_t level;
    std::vector<Register> registers;
  };
  // On variant 0 a level is a whole byte, written to both 0x0D and 0x0E for the CPU and to 0x2E
  // for graphics. On variant 1 it is 7 minus the level in the low three bits: level 0 turns 0xA8
  // into 0xAF, level 3 turns 0xF9 into 0xFC, and the upper bits stay. Rows with equal before and
  // after values guard the registers of the other item.
  const Case cases[] = {
      {kVariant0, kCpuLoadLine, 2, {{0x0D, 0x88, 0x99}, {0x0E, 0x88, 0x99}}},
      {kVariant0, kCpuLoadLine, 7, {{0x0D, 0x88, 0x00}, {0x0E, 0x88, 0x00}}},
      {kVariant0, kGraphicsLoadLine, 0, {{0x2E, 0x88, 0xEE}, {0x0D, 0x88, 0x88}}},
      {kVariant0, kGraphicsLoadLine, 6, {{0x2E, 0x88, 0x22}}},
      {kVariant1, kCpuLoadLine, 0, {{0x22, 0xA8, 0xAF}, {0x42, 0x04, 0x04}}},
      {kVariant1, kCpuLoadLine, 6, {{0x22, 0x07, 0x01}}},
      {kVariant1, kGraphicsLoadLine, 3, {{0x42, 0xF9, 0xFC}, {0x22, 0x04, 0x04}}},
      {kUnknownVariant, kCpuLoadLine, 7, {{0x0D, 0x88, 0x00}, {0x0E, 0x88, 0x00}, {0x22, 0x04, 0x04}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " level " << c.level << " at " << int{c.variant.address});
    LoadOnVariant(c.variant);
    // The registers are seeded after loading and before the write, so kept bits and replaced bits
    // can both be seen.
    for (const Register &r : c.registers) regulator().set_reg(r.reg, r.before);
    const std::size_t item = catalogue().position_of(c.item);
    EXPECT_EQ(catalogue().write(item, c.level, 0).status, STS_SUCCESS);
    for (const Register &r : c.registers) EXPECT_EQ(int{regulator().reg(r.reg)}, int{r.after}) << int{r.reg};
    // The level is decoded from the registers just written, which ties the read and write tables
    // together.
    const ITEM_STATUS read = catalogue().read(item);
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, c.level);
    EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u) << "the lock is released";
    EXPECT_EQ(Stored(kCpuLoadLineOffset), 0u) << "the level is never stored";
  }
}

TEST_F(LoadLine, LevelsBeyondTheVariantsCodesAreNotSupportedAndWriteNothing) {
  struct Case {
    Variant variant;
    std::int32_t level;
  };
  // Variant 1 accepts levels 0 to 6 and variant 0 levels 0 to 7, so 7 is refused on one and 8 on
  // the other. Negative levels are refused on both.
  const Case cases[] = {{kVariant1, 7}, {kVariant1, 255}, {kVariant0, 8}, {kVariant0, -1}, {kVariant1, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << int{c.variant.address});
    LoadOnVariant(c.variant);
    // Drops the accesses made while loading, so the count below belongs to the refused write
    // alone.
    sim::board().log().clear();
    EXPECT_EQ(catalogue().write(catalogue().position_of(kCpuLoadLine), c.level, 0).status, STS_NOT_SUPPORT);
    EXPECT_EQ(SmbusAccesses(), 0u);
  }
}

TEST_F(LoadLine, RegistersMatchingNoLevelReadAsTheLevelFromTheStoredByte) {
  struct Case {
    std::uint8_t stored;  // level + 1, 0 for none
    std::int32_t level;
  };
  // A stored 5 means level 4. Both 0 and 1 read as level 0, so an empty setting looks the same as
  // the lowest level.
  const Case cases[] = {{0, 0}, {1, 0}, {5, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int{c.stored});
    LoadOnVariant(kVariant0);
    Store(kCpuLoadLineOffset, c.stored);
    Store(kGraphicsLoadLineOffset, c.stored);
    Reload();
    // The two CPU registers disagree, so the pair matches no level even though each byte may be a
    // code by itself. 0x11 in 0x2E matches no graphics level.
    regulator().set_reg(0x0D, 0x99);
    regulator().set_reg(0x0E, 0x88);
    regulator().set_reg(0x2E, 0x11);
    EXPECT_EQ(catalogue().read(catalogue().position_of(kCpuLoadLine)).value, c.level);
    EXPECT_EQ(catalogue().read(catalogue().position_of(kGraphicsLoadLine)).value, c.level);
  }
}

TEST_F(LoadLine, TheLevelFollowsWritesOnlyWhereTheCodesFillWholeRegisters) {
  struct Case {
    Variant variant;
    std::uint8_t reg;
    std::uint8_t unmatched;
    std::int32_t reads;
  };
  // After writing level 5, variant 0 still answers 5 when its register is spoilt. Variant 1
  // answers 0, the level from the stored byte. Zero in its low three bits is unmatched because its
  // levels use the codes 7 down to 1.
  const Case cases[] = {{kVariant0, 0x2E, 0x11, 5}, {kVariant1, 0x42, 0x00, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int{c.variant.address});
    LoadOnVariant(c.variant);
    const std::size_t item = catalogue().position_of(kGraphicsLoadLine);
    ASSERT_EQ(catalogue().write(item, 5, 0).status, STS_SUCCESS);
    regulator().set_reg(c.reg, c.unmatched);
    EXPECT_EQ(catalogue().read(item).value, c.reads);
  }
}

TEST_F(LoadLine, TheRegulatorIsReachedOnlyOnceTheFirmwareLetsGoOfTheGlobalLock) {
  for (const char *item : {kCpuLoadLine, kGraphicsLoadLine}) {
    for (const bool write : {false, true}) {
      SCOPED_TRACE(testing::Message() << item << (write ? " write" : " read"));
      const std::size_t position = catalogue().position_of(item);
      // The firmware holds the lock for a limited time, so the library has to wait and then
      // succeeds.
      sim::board().firmware().global_lock().take(5);
      sim::board().log().clear();
      const ITEM_STATUS answer = write ? catalogue().write(position, 1, 0) : catalogue().read(position);
      EXPECT_EQ(answer.status, STS_SUCCESS);
      const std::vector<sim::Access> log = sim::board().log().entries();
      // Splits the log at the first controller access. A wait must come before it and none after
      // it, so the lock is obtained once, ahead of all transfers.
      const auto firstTransfer = std::find_if(log.begin(), log.end(), IsSmbusAccess);
      // Must hold before the ranges below are used, otherwise the search for waits would prove
      // nothing about transfers.
      ASSERT_NE(firstTransfer, log.end());
      EXPECT_TRUE(std::any_of(log.begin(), firstTransfer, IsWait)) << "the transfers follow the waits";
      EXPECT_FALSE(std::any_of(firstTransfer, log.end(), IsWait));
      EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u) << "the lock is released";
    }
  }
}

TEST_F(LoadLine, WithoutTheGlobalLockNoTransferIsMadeAndNoStatusSet) {
  // Stored as level plus one, so 3 makes the fallback level 2.
  Store(kCpuLoadLineOffset, 3);
  Reload();
  const std::size_t cpu = catalogue().position_of(kCpuLoadLine);
  // With no time given the firmware keeps the lock, and the library's wait has to end without it.
  sim::board().firmware().global_lock().take(std::nullopt);
  sim::board().log().clear();
  const ITEM_STATUS read = catalogue().read(cpu);
  // The status is left unset while the value is still filled in, so a caller must check the status
  // before using the value as a reading.
  EXPECT_EQ(read.status, STS_NOT_SET);
  EXPECT_EQ(read.value, 2) << "the level from the stored byte";
  EXPECT_EQ(catalogue().write(cpu, 4, 0).status, STS_NOT_SET);
  EXPECT_EQ(SmbusAccesses(), 0u);
  EXPECT_EQ(int{regulator().reg(0x22)}, 0x04) << "as the regulator powered up";
}

class LoadLineWithoutIntegratedGraphics : public LoadLine {
  // Chosen through the fixture's hook, so the first load already happens on this board and the
  // debug lines come from one load.
  sim::Scenario BoardScenario() const override { return sim::no_integrated_graphics(); }
};

TEST_F(LoadLineWithoutIntegratedGraphics, HidesTheGraphicsLoadLineAndBothConstructorsSaySo) {
  const std::vector<ITEM_ID> ids = RegisteredIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ITEM_ID{0x0E080020}), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ITEM_ID{0x0E08002A}), 0);
  const std::vector<std::string> &lines = sim::board().debug().lines();
  // An exact count: each of the two constructors reports once, even though only one of the items
  // ends up registered.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "IGD_OR_OGD = 0 \r\n"), 2);
}

}  // namespace
