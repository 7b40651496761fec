// The regulator and rail voltage items of group 0x03, through the host,
// on boards whose regulator sits at 0x20 or 0x21 in fixed or offset mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "host/item_text.h"
#include "sim/board/board.h"
#include "sim/board/scenarios.h"
#include "sim/devices/smbus/rail_controller.h"
#include "sim/devices/smbus/voltage_regulator.h"
#include "sim/firmware/overclocking_variables.h"
#include "tests/items/loaded_library.h"
#include "tests/items/setting_offsets.h"

namespace {

constexpr ITEM_ID kCore = 0x03020012;
constexpr ITEM_ID kGraphics = 0x03020061;
constexpr ITEM_ID kDram = 0x03020015;
constexpr ITEM_ID kCpuInput = 0x03020034;
constexpr ITEM_ID kPllTermination = 0x03020036;

// A voltage mode byte under which the core item is offered.
constexpr std::uint8_t kFixedVoltageMode = 1;
// The default request of Write: it programs the device and leaves the stored settings alone.
constexpr std::uint32_t kApplyOnly = ITEM_REQ_APPLY;

using sim::RegulatorMode;
using Registers = std::map<std::uint8_t, std::uint8_t>;

// Items are addressed by id and then checked from the other side, through the simulated device
// registers, the rail voltage derived from them and the stored words. A wrong encoding therefore
// shows up even if the item reads back its own mistake.
class RegulatorItems : public LoadedLibrary {
 protected:
  // Loads on the scenario with the voltage mode byte saved as given.
  void LoadWithVoltageMode(const sim::Scenario &scenario, std::uint8_t voltage_mode = kFixedVoltageMode) {
    // The order matters. LoadOn sets up the board whose variable store receives the byte, and
    // Reload then makes the library decide again with that byte in place. Written before LoadOn,
    // the byte would go to the previous board.
    LoadOn(scenario);
    sim::board().firmware().nvram().write_field(sim::kOverclockingSettings, kVoltageModeOffset, 1,
                                                voltage_mode);
    Reload();
  }

  static sim::SmbusRegisterFile &device(std::uint8_t address) {
    return sim::board().devices().smbus().device(address);
  }

  static ITEM_STATUS Read(ITEM_ID id) { return catalogue().read(catalogue().position_of(id)); }
  static ITEM_STATUS Write(ITEM_ID id, std::int32_t value, std::uint32_t request = kApplyOnly) {
    return catalogue().write(catalogue().position_of(id), value, request);
  }
  // Searching the list of registered ids gives a plain false for an item that was not offered,
  // without asking for the position of an id that may be absent.
  static bool Registered(ITEM_ID id) {
    const std::vector<ITEM_ID> ids = RegisteredIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  // Reads two bytes, the width of the saved voltage words. An unreadable field comes back as an
  // empty optional, which compares unequal to any expected number.
  static std::optional<std::uint32_t> StoredWord(std::uint32_t offset) {
    return sim::board().firmware().nvram().read_field(sim::kOverclockingSettings, offset, 2);
  }
};

// In fixed mode index 0 means 600 mV and the last index, 220, means 600 + 220 * 5 = 1700 mV. In
// offset mode the minimum 0xFFFD85 is -635 in 24-bit two's complement, so 255 steps of 5 run from
// -635 to +635 mV and the default index 127 is an offset of zero.
TEST_F(RegulatorItems, TheModeRegistersChooseTheRange) {
  const struct {
    std::uint8_t variant;
    RegulatorMode mode;
    std::int32_t default_value;
    std::uint32_t minimum;
    std::int32_t count;
  } cases[] = {
      {0, RegulatorMode::kFixed, 0, 600, 221},
      {0, RegulatorMode::kOffset, 127, 0xFFFD85, 255},
      {1, RegulatorMode::kFixed, 0, 600, 221},
      {1, RegulatorMode::kOffset, 127, 0xFFFD85, 255},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int{c.variant} << ", fixed "
                                    << (c.mode == RegulatorMode::kFixed));
    // The range is settled while the library loads, from the regulator's mode registers, so each
    // row needs a board of its own.
    LoadWithVoltageMode(sim::regulator_board(c.variant, c.mode));
    for (const ITEM_ID id : {kCore, kGraphics}) {
      const ITEM_INFO info = catalogue().describe(catalogue().position_of(id));
      EXPECT_EQ(info.default_value, c.default_value);
      EXPECT_EQ(info.minimum, c.minimum);
      EXPECT_EQ(info.step, 5);
      EXPECT_EQ(info.count, c.count);
    }
  }
}

TEST_F(RegulatorItems, AWriteProgramsTheRegulatorAndTheRailFollows) {
  const struct {
    const char *name;
    std::uint8_t variant;
    RegulatorMode mode;
    ITEM_ID id;
    std::int32_t index;
    Registers registers;  // after the write
    double millivolts;
    std::int32_t read_back;
  } cases[] = {
      {"0x20 core fixed",
       0,
       RegulatorMode::kFixed,
       kCore,
       100,
       {{0x1D, 0x50}, {0x1E, 0x00}, {0x14, 171}},
       1100,
       100},
      // VID code 0xFF is the last the VID register takes alone, 0x100 the first with the extension.
      {"0x20 core fixed at 0xFF",
       0,
       RegulatorMode::kFixed,
       kCore,
       184,
       {{0x1E, 0x00}, {0x14, 0xFF}},
       1520,
       184},
      {"0x20 core fixed at 0x100",
       0,
       RegulatorMode::kFixed,
       kCore,
       185,
       {{0x1E, 0x20}, {0x14, 0xFF}, {0x07, 1}, {0x08, 1}, {0x09, 1}, {0x0A, 1}},
       1525,
       184},
      {"0x20 core fixed above 0xFF",
       0,
       RegulatorMode::kFixed,
       kCore,
       200,
       {{0x1E, 0x20}, {0x14, 0xFF}, {0x07, 16}, {0x08, 16}, {0x09, 16}, {0x0A, 16}},
       1600,
       184},
      {"0x20 core offset",
       0,
       RegulatorMode::kOffset,
       kCore,
       120,
       {{0x1D, 0x00}, {0x1E, 0x20}, {0x07, 0xF9}, {0x08, 0xF9}, {0x09, 0xF9}, {0x0A, 0xF9}},
       1165,
       120},
      {"0x20 graphics fixed above 0xFF",
       0,
       RegulatorMode::kFixed,
       kGraphics,
       200,
       {{0x3A, 0x20}, {0x32, 0xFF}, {0x2B, 16}, {0x2C, 16}},
       1600,
       184},
      {"0x20 graphics offset",
       0,
       RegulatorMode::kOffset,
       kGraphics,
       120,
       {{0x39, 0x00}, {0x3A, 0x20}, {0x2B, 0xF9}, {0x2C, 0xF9}},
       1065,
       120},
      {"0x21 core fixed",
       1,
       RegulatorMode::kFixed,
       kCore,
       100,
       {{0x25, 171}, {0x24, 0x01}, {0x26, 0x00}},
       1100,
       100},
      {"0x21 core fixed limited to 0xFF", 1, RegulatorMode::kFixed, kCore, 200, {{0x25, 0xFF}}, 1520, 184},
      {"0x21 core fixed at 0xFF", 1, RegulatorMode::kFixed, kCore, 184, {{0x25, 0xFF}}, 1520, 184},
      {"0x21 core fixed at 0x100", 1, RegulatorMode::kFixed, kCore, 185, {{0x25, 0xFF}}, 1520, 184},
      {"0x21 core offset", 1, RegulatorMode::kOffset, kCore, 120, {{0x24, 0x00}, {0x23, 0xF9}}, 1165, 120},
      {"0x21 graphics fixed",
       1,
       RegulatorMode::kFixed,
       kGraphics,
       100,
       {{0x45, 171}, {0x44, 0x01}, {0x46, 0x00}},
       1100,
       100},
      {"0x21 graphics offset",
       1,
       RegulatorMode::kOffset,
       kGraphics,
       120,
       {{0x44, 0x00}, {0x43, 0xF9}},
       1065,
       120},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    LoadWithVoltageMode(sim::regulator_board(c.variant, c.mode));
    EXPECT_EQ(Write(c.id, c.index).status, STS_SUCCESS);
    const std::uint8_t address = sim::regulator_address(c.variant);
    for (const auto &[reg, value] : c.registers) EXPECT_EQ(device(address).reg(reg), value) << int{reg};
    const auto rail = c.id == kCore ? sim::RegulatorRail::kCore : sim::RegulatorRail::kGraphics;
    EXPECT_EQ(sim::regulator_millivolts(device(address), c.variant, rail), c.millivolts);
    const ITEM_STATUS read = Read(c.id);
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, c.read_back);
  }
}

// The host's word is any 32 bits: at its extremes an offset byte wraps as
// the byte does, and a fixed code is the highest the range has or wraps as
// the register byte does, none of it overflowing on the way.
TEST_F(RegulatorItems, TheHostsExtremeWordsWriteWithoutOverflowing) {
  const struct {
    RegulatorMode mode;
    std::int32_t index;
    std::uint8_t register_at_0x20;
    std::uint8_t byte;
  } cases[] = {
      {RegulatorMode::kOffset, std::numeric_limits<std::int32_t>::min(), 0x07, 0x81},
      {RegulatorMode::kOffset, std::numeric_limits<std::int32_t>::max(), 0x07, 0x80},
      {RegulatorMode::kFixed, std::numeric_limits<std::int32_t>::max(), 0x14, 0xFF},
      {RegulatorMode::kFixed, std::numeric_limits<std::int32_t>::min(), 0x14, 71},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    for (const std::uint8_t variant : {0, 1}) {
      SCOPED_TRACE(int{variant});
      LoadWithVoltageMode(sim::regulator_board(variant, c.mode));
      EXPECT_EQ(Write(kCore, c.index).status, STS_SUCCESS);
      if (variant == 0) {
        EXPECT_EQ(device(0x20).reg(c.register_at_0x20), c.byte);
      }
    }
  }
}

// Before the reload this write reads back as 184, because the 16 steps beyond 0xFF are not
// counted. Afterwards the library counts them: 255 + 16 = 271 is 1600 mV, which is index 200
// again.
TEST_F(RegulatorItems, AFixedVoltageAboveTheVidRangeReadsBackAfterAReload) {
  LoadWithVoltageMode(sim::regulator_board(0, RegulatorMode::kFixed));
  Write(kCore, 200);
  Reload();
  EXPECT_EQ(Read(kCore).value, 200) << "the reload sees the extension enabled in register 0x1E";
}

TEST_F(RegulatorItems, WithoutApplyAWriteTouchesNothing) {
  LoadWithVoltageMode(sim::regulator_board(0, RegulatorMode::kFixed));
  // Saving alone still answers success, so the status does not tell whether the regulator was
  // programmed. The VID register at its power-up value does.
  EXPECT_EQ(Write(kCore, 100, ITEM_REQ_SAVE).status, STS_SUCCESS);
  EXPECT_EQ(device(0x20).reg(0x14), sim::kCorePowerUpVid);
}

// The index is 127 plus the signed offset byte: 0xF9 is -7 and gives 120, 0x7F gives 254 and 0x81,
// which is -127, gives 0. The byte 0x80 would be -128 and lead to index -1, below the range, and
// is answered as 127, an offset of zero.
TEST_F(RegulatorItems, OffsetBytesReadAsSignedSteps) {
  const struct {
    std::uint8_t offset;
    std::int32_t index;
  } cases[] = {{0xF9, 120}, {0x80, 127}, {0x00, 127}, {0x7F, 254}, {0x81, 0}};
  for (const std::uint8_t variant : {0, 1}) {
    LoadWithVoltageMode(sim::regulator_board(variant, RegulatorMode::kOffset));
    // The core offset sits in a different register on each variant, so the same bytes are tried at
    // both places.
    const std::uint8_t core_offset = variant == 0 ? 0x07 : 0x23;
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << "variant " << int{variant} << ", offset byte " << int{c.offset});
      // The byte goes straight into the device after loading. The item has to fetch it on the
      // read, and the decoding is tested without help from the encoding in a write.
      device(sim::regulator_address(variant)).set_reg(core_offset, c.offset);
      EXPECT_EQ(Read(kCore).value, c.index);
    }
  }
}

TEST_F(RegulatorItems, TheGraphicsWriteAt0x21TouchesOnlyTheGraphicsRegisters) {
  for (const RegulatorMode mode : {RegulatorMode::kFixed, RegulatorMode::kOffset}) {
    SCOPED_TRACE(mode == RegulatorMode::kFixed ? "fixed" : "offset");
    LoadWithVoltageMode(sim::regulator_board(1, mode));
    sim::SmbusRegisterFile &regulator = device(0x21);
    // The fill comes after loading, since the mode registers must hold their real values when the
    // library picks fixed or offset mode. The counter is an int because a std::uint8_t would wrap
    // at 255 and the loop would not end.
    for (int reg = 0; reg < 256; ++reg) regulator.set_reg(static_cast<std::uint8_t>(reg), 0x5A);
    Write(kGraphics, 100);
    for (int reg = 0; reg < 256; ++reg) {
      // Registers 0x43 to 0x46 belong to the graphics rail and may change. Anything else that
      // moves away from 0x5A, the core registers 0x23 to 0x26 included, fails the test.
      if (reg >= 0x43 && reg <= 0x46) continue;
      EXPECT_EQ(regulator.reg(static_cast<std::uint8_t>(reg)), 0x5A) << reg;
    }
  }
}

// The traced numbers are indexes on a read and encoded bytes on an offset write. 0x7F is index
// 127, no offset; 0x78 is index 120, which is 1200 mV in fixed mode; writing index 120 in offset
// mode traces 0xF9, or -7.
TEST_F(RegulatorItems, At0x21ReadsAndWritesTraceWhatTheyDo) {
  const struct {
    RegulatorMode mode;
    ITEM_ID id;
    std::vector<std::string> read, write;
  } cases[] = {
      {RegulatorMode::kOffset,
       kCore,
       {"VOLTAGE::GetItem dOutValue VCORE : 0x7F\r\n"},
       {"VOLTAGE::SetItem Offset nVolIndex  : 0xF9 VCORE_MODE_CMD1  : 0x24 VCORE_CMD1  : 0x7\r\n",
        "VOLTAGE::SetItem Offset nVolIndex  : 0xF9\r\n"}},
      {RegulatorMode::kOffset,
       kGraphics,
       {"VOLTAGE::GetItem VGT  : 0x7F\r\n"},
       {"VOLTAGE::SetItem Offset nVolIndex  : 0xF9 VCORE_MODE_CMD1  : 0x44 VCORE_CMD1  : 0x2B\r\n",
        "VOLTAGE::SetItem Offset nVolIndex  : 0xF9\r\n"}},
      {RegulatorMode::kFixed,
       kCore,
       {"VOLTAGE::GetItem dOutValue VCORE : 0x78\r\n"},
       {"VOLTAGE::SetItem nVolIndex\r\n"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(host::id_text(c.id));
    LoadWithVoltageMode(sim::regulator_board(1, c.mode));
    // Loading leaves traces of its own, and the comparisons below cover the whole list of lines,
    // so the list is emptied before the read and again before the write.
    sim::board().debug().clear();
    Read(c.id);
    EXPECT_EQ(sim::board().debug().lines(), c.read);
    sim::board().debug().clear();
    Write(c.id, 120);
    EXPECT_EQ(sim::board().debug().lines(), c.write);
  }
}

// The mode byte governs the core item, which is offered for 1 and 2 but not for 0 and 3. The
// graphics item ignores that byte and depends on the graphics vendor, as the last row shows with
// mode 1.
TEST_F(RegulatorItems, TheVoltageModeByteAndTheGraphicsVendorDecideWhatIsRegistered) {
  const struct {
    const char *name;
    sim::Scenario scenario;
    std::uint8_t voltage_mode;
    bool core;
    bool graphics;
  } cases[] = {
      {"mode 0", {}, 0, false, true},
      {"mode 1", {}, 1, true, true},
      {"mode 2", {}, 2, true, true},
      {"mode 3", {}, 3, false, true},
      {"other graphics vendor", sim::other_graphics_vendor(), 1, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    LoadWithVoltageMode(c.scenario, c.voltage_mode);
    EXPECT_EQ(Registered(kCore), c.core);
    EXPECT_EQ(Registered(kGraphics), c.graphics);
  }
}

// Bit 7 is the sign and the low bits count the steps from a centre index: 40 for DRAM, 30 for CPU
// input, 25 for PLL termination. DRAM index 45 is +5, stored as 0x05, and 38 is -2, stored as
// 0x82. CPU input index 0 is -30, stored as 0x9E. Two's complement would give 0xFE for -2, so the
// regulator's offset encoding cannot be reused here.
TEST_F(RegulatorItems, RailControllerStepsAreSignAndMagnitude) {
  const struct {
    ITEM_ID id;
    std::uint8_t reg;
    std::int32_t index;
    std::uint8_t byte;
  } cases[] = {
      {kDram, 0x03, 45, 0x05},          {kDram, 0x03, 38, 0x82},     {kDram, 0x03, 40, 0x00},
      {kCpuInput, 0x01, 0, 0x9E},       {kCpuInput, 0x01, 60, 0x1E}, {kPllTermination, 0x02, 100, 0x4B},
      {kPllTermination, 0x02, 0, 0x99},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << host::id_text(c.id) << " index " << c.index);
    EXPECT_EQ(Write(c.id, c.index).status, STS_SUCCESS);
    EXPECT_EQ(device(sim::kRailControllerAddress).reg(c.reg), c.byte);
    EXPECT_EQ(Read(c.id).value, c.index);
  }
  // The last DRAM row wrote index 40, the centre, so the rail is at its nominal 1200 mV. Index 45
  // then adds five steps of 5 mV, which gives 1225.
  EXPECT_EQ(sim::rail_millivolts(device(sim::kRailControllerAddress), sim::kDramRail), 1200);
  Write(kDram, 45);
  EXPECT_EQ(sim::rail_millivolts(device(sim::kRailControllerAddress), sim::kDramRail), 1225);
}

TEST_F(RegulatorItems, ARailWriteBeyondARegisterByteIsSkipped) {
  // 0xFF steps from the default (40) on either side still fit the register
  // byte, 0x100 do not; nor do the host's extreme words.
  constexpr std::uint8_t kBefore = 0x05;
  const struct {
    std::int32_t value;
    std::uint8_t byte;
  } cases[] = {
      {40 + 0xFF, 0xFF},
      {40 + 0x100, kBefore},
      {40 - 0xFF, 0xFF},
      {40 - 0x100, kBefore},
      {std::numeric_limits<std::int32_t>::min(), kBefore},
      {std::numeric_limits<std::int32_t>::min() + 1, kBefore},
      {std::numeric_limits<std::int32_t>::max(), kBefore},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    device(sim::kRailControllerAddress).set_reg(0x03, kBefore);
    EXPECT_EQ(Write(kDram, c.value).status, STS_SUCCESS);
    EXPECT_EQ(device(sim::kRailControllerAddress).reg(0x03), c.byte);
  }
}

TEST_F(RegulatorItems, SavedRailsKeepTheValuePlusOne) {
  const struct {
    ITEM_ID id;
    std::uint32_t offset;
  } cases[] = {{kDram, 335}, {kCpuInput, 315}, {0x03020037, 454}, {0x03020038, 452}};
  for (const auto &c : cases) {
    SCOPED_TRACE(host::id_text(c.id));
    const std::uint8_t before = device(sim::kRailControllerAddress).reg(0x03);
    EXPECT_EQ(Write(c.id, 1, ITEM_REQ_SAVE).status, STS_SUCCESS);
    EXPECT_EQ(StoredWord(c.offset), 2u);
    EXPECT_EQ(device(sim::kRailControllerAddress).reg(0x03), before) << "saving alone programs nothing";
    Write(c.id, 0, ITEM_REQ_SAVE);
    EXPECT_EQ(StoredWord(c.offset), 1u);
    Write(c.id, std::numeric_limits<std::int32_t>::max(), ITEM_REQ_SAVE);
    EXPECT_EQ(StoredWord(c.offset), 0u) << "the host's largest word wraps as the field does";
  }
}

// The settings word is written first (the mailbox's one mapping): when it
// cannot be, the write answers no status and the rail keeps its level.
TEST_F(RegulatorItems, ARailWhoseSaveCannotBeDeliveredIsNotApplied) {
  const struct {
    ITEM_ID id;
    std::uint32_t offset;
    std::int32_t value;
  } cases[] = {{kDram, 335, 45}, {0x03020037, 454, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(host::id_text(c.id));
    const std::int32_t level = Read(c.id).value;
    const std::optional<std::uint32_t> stored = StoredWord(c.offset);
    sim::board().faults().fail_nth_mapping(1);
    EXPECT_EQ(Write(c.id, c.value, ITEM_REQ_SAVE | ITEM_REQ_APPLY).status, STS_NOT_SET);
    EXPECT_EQ(StoredWord(c.offset), stored);
    EXPECT_EQ(Read(c.id).value, level);
    EXPECT_EQ(Write(c.id, c.value, ITEM_REQ_SAVE | ITEM_REQ_APPLY).status, STS_SUCCESS) << "the write after";
    EXPECT_EQ(StoredWord(c.offset), static_cast<std::uint32_t>(c.value + 1));
    EXPECT_EQ(Read(c.id).value, c.value);
  }
}

// An odd value drives the pad high and adds one step to the rail's low voltage; an even one makes
// the pad an input and the rail falls back. Value 2 is therefore accepted but reads back as 0.
TEST_F(RegulatorItems, GpioRailsAreDrivenHighOrTurnedIntoInputs) {
  const struct {
    ITEM_ID id;
    const sim::GpioRail &rail;
  } cases[] = {{0x03020035, sim::kCpuSmallRail},
               {0x03020037, sim::kPchCoreRail},
               {0x03020038, sim::kPch105PrimaryRail},
               {0x03020039, sim::kPch18PrimaryRail}};
  // The reference points into the current board, so the loop must not load another scenario while
  // it is in use.
  const sim::GpioPads &pads = sim::board().devices().chipset().gpio_pads();
  for (const auto &c : cases) {
    SCOPED_TRACE(host::id_text(c.id));
    EXPECT_EQ(Read(c.id).value, 0);
    EXPECT_EQ(Write(c.id, 1).status, STS_SUCCESS);
    EXPECT_EQ(Read(c.id).value, 1);
    EXPECT_EQ(sim::gpio_rail_millivolts(pads, c.rail), c.rail.low_millivolts + c.rail.step_millivolts);
    EXPECT_EQ(Write(c.id, 2).status, STS_SUCCESS) << "an even value turns the pad into an input";
    EXPECT_EQ(Read(c.id).value, 0);
    EXPECT_EQ(sim::gpio_rail_millivolts(pads, c.rail), c.rail.low_millivolts);
  }
}

// A read reports the bus failure as STS_NOT_SUPPORT, but a write swallows it. Callers cannot rely
// on the status of a write to know that the device took the value.
TEST_F(RegulatorItems, AFailedReadAnswersNotSupportAndWritesStillSucceed) {
  const struct {
    const char *name;
    sim::Scenario scenario;
    ITEM_ID id;
  } cases[] = {
      {"regulator device error", sim::regulator_answering(sim::SmbusDeviceAnswer::kDeviceError), kCore},
      {"regulator device error, graphics", sim::regulator_answering(sim::SmbusDeviceAnswer::kDeviceError),
       kGraphics},
      {"regulator never answers", sim::regulator_answering(sim::SmbusDeviceAnswer::kNoAnswer), kCore},
      {"rail controller device error", sim::rail_controller_answering(sim::SmbusDeviceAnswer::kDeviceError),
       kDram},
      {"rail controller never answers", sim::rail_controller_answering(sim::SmbusDeviceAnswer::kNoAnswer),
       kPllTermination},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The way a device answers is part of the scenario, hence a new board for each row.
    LoadWithVoltageMode(c.scenario);
    EXPECT_EQ(Read(c.id).status, STS_NOT_SUPPORT);
    EXPECT_EQ(Write(c.id, 1).status, STS_SUCCESS);
  }
}

}  // namespace
