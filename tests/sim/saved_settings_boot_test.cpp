// The firmware's boot rows for the saved graphics ratio, rail voltages and
// fan modes: what each programs from its stored bytes, at both ends of
// what its hardware takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "sim/board/board.h"
#include "sim/board/firmware_boot.h"
#include "sim/board/scenarios.h"
#include "sim/firmware/fan_setup_variables.h"
#include "sim/firmware/overclocking_variables.h"
#include "sim/firmware/saved_fan_modes.h"
#include "sim/firmware/saved_rails.h"

namespace {

// Stores settings as raw NVRAM bytes, boots the simulated firmware and compares what the devices
// then hold with tables of expected values. The first four tests share one order: a fresh board
// for each case, the prior hardware state set or read, the stored bytes, boot_firmware, then the
// check. The prior state has to be fixed before the boot, because it is what shows that a row
// wrote nothing. The last test boots nothing and checks how boot_row_for maps a stored byte back
// to its row. kUntouched marks the rail registers, and no programmed value in the table equals it.
constexpr std::uint8_t kUntouched = 0x55;

// Both rail tests store through here. The word is the setup's index plus one, which leaves 0 free
// to mean that nothing was saved.
void store_word(sim::Board &board, std::size_t offset, std::uint16_t word) {
  board.firmware().nvram().write_field(sim::kOverclockingSettings, offset, sim::kSavedRailSize, word);
}

// The register takes the distance from the rail's default index. Word 46 is index 45, five above
// DRAM's default 40, so 0x05. Word 39 is index 38, two below, so magnitude 2 with bit 7 set: 0x82.
// Word 1 is index 0, forty below: 0x28 with bit 7 gives 0xA8.
TEST(SavedSettingsBoot, ARailControllerVoltageGoesIntoItsRegisterInSignAndMagnitude) {
  struct RailCase {
    const char *what;
    const sim::SavedSmbusRail &saved;
    std::uint16_t word;  // the setup's index + 1
    std::uint8_t expected;
  };
  const RailCase cases[] = {
      {"no setting", sim::kSavedDramRail, 0, kUntouched},
      {"DRAM at its default index 40", sim::kSavedDramRail, 41, 0x00},
      {"DRAM five steps up", sim::kSavedDramRail, 46, 0x05},
      {"DRAM two steps down", sim::kSavedDramRail, 39, 0x82},
      {"DRAM at the setup's lowest index", sim::kSavedDramRail, 1, 0xA8},
      {"DRAM 255 steps up, the most a byte holds", sim::kSavedDramRail, 296, 0xFF},
      {"DRAM 256 steps up, beyond a byte", sim::kSavedDramRail, 297, kUntouched},
      {"CPU input at its default index 30", sim::kSavedCpuInputRail, 31, 0x00},
      {"CPU input one step down", sim::kSavedCpuInputRail, 30, 0x81},
      {"PLL termination at its default index 25", sim::kSavedPllTerminationRail, 26, 0x00},
      {"PLL termination one step up", sim::kSavedPllTerminationRail, 27, 0x01},
  };
  for (const RailCase &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh board for each case keeps the previous case's NVRAM word and register value out of
    // this one.
    sim::Board &board = sim::reset_board();
    sim::SmbusRegisterFile &controller = board.devices().smbus().device(sim::kRailControllerAddress);
    // Seeded before the boot so that "wrote 0x00", the result at a default index, differs from
    // "wrote nothing".
    controller.set_reg(c.saved.rail.reg, kUntouched);
    store_word(board, c.saved.offset, c.word);
    sim::boot_firmware(board);
    EXPECT_EQ(controller.reg(c.saved.rail.reg), c.expected);
  }
}

// The parity that counts is the index's, not the stored word's: word 2 is index 1 and drives high,
// words 1 and 3 are indexes 0 and 2 and make an input.
TEST(SavedSettingsBoot, AGpioRailsOddIndexDrivesItsPadHighAndAnEvenOneMakesItAnInput) {
  // Bit 0 is the driven level. Going from this value to an input turns 0x0201 into 0x0101: bit 8
  // replaces bit 9 and bit 0 still reads set.
  constexpr std::uint32_t kDrivingHigh = 0x0201;
  constexpr std::uint32_t kDrivingLowOtherBits = 0x0004;  // output, low, with a bit of its own kept
  struct PadCase {
    const char *what;
    const sim::SavedGpioRail &saved;
    std::uint16_t word;
    // The pad's configuration ahead of the boot. Starting from 0x0004, index 1 must give 0x0205,
    // which shows that the row changes its own bits and keeps bit 2.
    std::uint32_t before;
    std::uint32_t expected;
  };
  const PadCase cases[] = {
      {"no setting", sim::kSavedPchCoreRail, 0, kDrivingLowOtherBits, kDrivingLowOtherBits},
      {"index 0", sim::kSavedPchCoreRail, 1, kDrivingHigh, 0x0101},
      {"index 1", sim::kSavedPchCoreRail, 2, kDrivingLowOtherBits, 0x0205},
      {"index 2", sim::kSavedPchCoreRail, 3, kDrivingHigh, 0x0101},
      {"CPU small rail, index 1", sim::kSavedCpuSmallRail, 2, sim::kPadInputMode, 0x0201},
      {"PCH 1.05 V rail, index 1", sim::kSavedPch105PrimaryRail, 2, sim::kPadInputMode, 0x0201},
      {"PCH 1.8 V rail, index 1", sim::kSavedPch18PrimaryRail, 2, sim::kPadInputMode, 0x0201},
  };
  for (const PadCase &c : cases) {
    SCOPED_TRACE(c.what);
    sim::Board &board = sim::reset_board();
    sim::GpioPads &pads = board.devices().chipset().gpio_pads();
    // Must precede the boot, which edits the configuration it finds in place of writing a fixed
    // value.
    pads.configure(c.saved.rail.pad, c.before);
    store_word(board, c.saved.offset, c.word);
    sim::boot_firmware(board);
    // The input level (bit 1) follows the pin; the rest is what the boot wrote.
    EXPECT_EQ(pads.config(c.saved.rail.pad) & ~0x2u, c.expected);
  }
}

// Mode 0 follows the detected type, 1 forces PWM and 2 forces DC whatever was detected. Mode 3
// programs nothing. The forced cases store the opposite detected type, so a row that looked at
// detection alone would fail them.
TEST(SavedSettingsBoot, AFanModeDrivesItsHeaderPwmOrDc) {
  struct FanCase {
    const char *what;
    const sim::SavedFanMode &saved;
    sim::FanHeader header;
    std::uint8_t mode;
    std::uint8_t detected;
    std::optional<sim::FanDrive> expected;  // none: the pins stay as they were
  };
  const FanCase cases[] = {
      {"SYS follows PWM detected", sim::kSavedSysFanMode, sim::FanHeader::kSys, 0, sim::kFanDetectedPwm,
       sim::FanDrive::kPwm},
      {"SYS follows DC detected", sim::kSavedSysFanMode, sim::FanHeader::kSys, 0, sim::kFanDetectedDc,
       sim::FanDrive::kDc},
      {"SYS PWM over DC detected", sim::kSavedSysFanMode, sim::FanHeader::kSys, 1, sim::kFanDetectedDc,
       sim::FanDrive::kPwm},
      {"SYS DC over PWM detected", sim::kSavedSysFanMode, sim::FanHeader::kSys, 2, sim::kFanDetectedPwm,
       sim::FanDrive::kDc},
      {"SYS mode 3", sim::kSavedSysFanMode, sim::FanHeader::kSys, 3, sim::kFanDetectedDc, std::nullopt},
      {"AUX1 DC", sim::kSavedAux1FanMode, sim::FanHeader::kAux1, 2, sim::kFanDetectedPwm, sim::FanDrive::kDc},
      {"AUX1 follows DC detected", sim::kSavedAux1FanMode, sim::FanHeader::kAux1, 0, sim::kFanDetectedDc,
       sim::FanDrive::kDc},
      {"AUX1 PWM", sim::kSavedAux1FanMode, sim::FanHeader::kAux1, 1, sim::kFanDetectedDc,
       sim::FanDrive::kPwm},
  };
  for (const FanCase &c : cases) {
    SCOPED_TRACE(c.what);
    sim::Board &board = sim::reset_board();
    sim::Nvram &nvram = board.firmware().nvram();
    // Mode and detected type live in two different variables, one byte each, and mode 0 needs
    // both.
    nvram.write_field(sim::kFanSetupVariable, c.saved.setup_offset, 1, c.mode);
    nvram.write_field(sim::kFanFeaturesVariable, c.saved.detected_offset, 1, c.detected);
    // The low-speed bit set before the boot: a programmed mode clears it.
    board.devices().super_io().set_reg(sim::kFanSwitchDevice, sim::kFanLowSpeedRegister,
                                       c.saved.low_speed_bit);
    sim::boot_firmware(board);
    // Masked to this header's own bit, so other bits in the shared register cannot affect the
    // result.
    const std::uint8_t low_speed =
        board.devices().super_io().reg(sim::kFanSwitchDevice, sim::kFanLowSpeedRegister) &
        c.saved.low_speed_bit;
    // Without an expected drive, the low-speed bit that is still set is the sign that the boot
    // left this header alone.
    if (c.expected) {
      EXPECT_EQ(board.devices().fan_headers().drive(c.header), *c.expected);
      EXPECT_EQ(low_speed, 0);
    } else {
      EXPECT_EQ(low_speed, c.saved.low_speed_bit);
    }
  }
}

// The limit takes each nonzero ratio, even 0x51. The graphics domain's record takes it only where
// the domain offers ratio overclocking and the ratio is at most 0x50, so one boot can change the
// first and not the second.
TEST(SavedSettingsBoot, TheGraphicsRatioGoesIntoTheLimitAndWhereOfferedTheGraphicsDomain) {
  struct RatioCase {
    const char *what;
    sim::Scenario scenario;
    std::uint8_t ratio;
    std::uint8_t expected_limit;
    bool record_takes_it;
  };
  // Default scenario, also the source of the limit expected when no ratio is stored.
  const sim::Scenario shipped;
  const RatioCase cases[] = {
      {"no setting", shipped, 0, shipped.graphics_ratio_limit, false},
      {"ratio 0x20", shipped, 0x20, 0x20, true},
      {"the domain's highest ratio 0x50", shipped, 0x50, 0x50, true},
      {"above the domain's highest ratio", shipped, 0x51, 0x51, false},
      {"a domain without ratio overclocking", sim::no_integrated_graphics(), 0x20, 0x20, false},
  };
  for (const RatioCase &c : cases) {
    SCOPED_TRACE(c.what);
    sim::Board &board = sim::reset_board(c.scenario);
    // Read before the boot, since the check needs the old record to prove that the bits outside
    // the ratio field survive.
    const std::uint32_t record = board.oc_mailbox().vf_record(sim::kOcDomainGraphics);
    board.firmware().nvram().write_field(sim::kOverclockingSettings, sim::kOcGraphicsRatio, 1, c.ratio);
    sim::boot_firmware(board);
    EXPECT_EQ(board.devices().graphics_ratios().limit(), c.expected_limit);
    // The ratio sits in the record's lowest bits, so it is merged in without a shift.
    EXPECT_EQ(board.oc_mailbox().vf_record(sim::kOcDomainGraphics),
              c.record_takes_it ? (record & ~sim::kOcVfRatioMask) | c.ratio : record);
  }
}

TEST(SavedSettingsBoot, EveryRowsBytesAreFoundByTheLookupAndNoOthers) {
  // By reference, because the lookups below are compared with the row's own address; a copy would
  // not match.
  for (const sim::BootRow &row : sim::boot_table()) {
    SCOPED_TRACE(std::string(row.setting));
    EXPECT_EQ(sim::boot_row_for(row.variable, row.offset), &row);
    // The last byte the row covers. For a one-byte row this is the same byte as the first.
    EXPECT_EQ(sim::boot_row_for(row.variable, row.offset + row.size - 1), &row);
  }
  // One byte past the DRAM word belongs to no row, so a row's end is exclusive.
  EXPECT_EQ(sim::boot_row_for(sim::kOverclockingSettings, sim::kSavedDramRail.offset + sim::kSavedRailSize),
            nullptr);
  // The byte just before the PCH core word falls in the 1.05 V rail's row, so an off-by-one at
  // this border would return the wrong row.
  EXPECT_EQ(sim::boot_row_for(sim::kOverclockingSettings, sim::kSavedPchCoreRail.offset - 1),
            sim::boot_row_for(sim::kOverclockingSettings, sim::kSavedPch105PrimaryRail.offset));
  // An offset that is valid in one variable finds nothing under another: the lookup matches on
  // both.
  EXPECT_EQ(sim::boot_row_for(sim::kSetupVariable, sim::kOcGraphicsRatio), nullptr);
  EXPECT_EQ(sim::boot_row_for(sim::kFanSetupVariable, 0), nullptr);
}

}  // namespace
