// The fan headers: their drive follows the Super I/O pins and low-speed
// bits and reads back on PCH pads; their speeds follow the temperature
// sources programmed in the fan banks, written only through the write window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "board_test.h"
#include "port_bytes.h"
#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/firmware/fan_setup_variables.h"

namespace sim_test {
namespace {

constexpr std::uint8_t kNoDevice = 0;

// Each call enters configuration mode, selects its device and leaves again, so it doesn't depend
// on a device selected earlier. The entry key goes out twice before the first register index.
void sio_write(std::uint8_t device, std::uint8_t reg, std::uint8_t value) {
  out_byte(sim::kSioIndexPort, sim::kSioEntryKey);
  out_byte(sim::kSioIndexPort, sim::kSioEntryKey);
  out_byte(sim::kSioIndexPort, sim::kSioDeviceSelectRegister);
  out_byte(sim::kSioDataPort, device);
  out_byte(sim::kSioIndexPort, reg);
  out_byte(sim::kSioDataPort, value);
  out_byte(sim::kSioIndexPort, sim::kSioExitKey);
}

// The old value comes straight from the simulated chip, not through the ports. Bits are cleared
// before others are set, so a bit in both masks ends up set: 0xF0 with clear 0x10 and set 0x01
// gives 0xE1. Bits in neither mask are kept.
void sio_update(std::uint8_t device, std::uint8_t reg, std::uint8_t clear, std::uint8_t set) {
  const std::uint8_t old = sim::board().devices().super_io().reg(device, reg);
  sio_write(device, reg, static_cast<std::uint8_t>((old & ~clear) | set));
}

// Makes a Super I/O pin a GPIO output at the level.
void drive_pin(std::uint8_t pin, bool high) {
  // The tens digit picks the group and the units digit the bit: pin 52 is group 5, mask 0x04. The
  // units digit must be 0 to 7 for the mask to fit the byte.
  const sim::SioGpioGroup &group = sim::kSioGpioGroups[pin / 10];
  const auto bit = static_cast<std::uint8_t>(1u << (pin % 10));
  sio_update(sim::kSioGpioModeDevice, group.mode_register, bit, 0);
  // The mask is only added, so whatever else the activate register has enabled stays enabled.
  sio_update(group.device, sim::kSioActivateRegister, 0, group.activate_mask);
  sio_update(group.device, group.direction_register, bit, 0);
  // Exactly one of the two masks holds the bit, so the group's other pins keep their levels.
  sio_update(group.device, group.data_register, high ? 0 : bit, high ? bit : 0);
}

// The bank select register is reached through the same index and data ports, so the bank must be
// written first and the index port set again for the register itself.
void hwm_write(std::uint8_t bank, std::uint8_t reg, std::uint8_t value) {
  out_byte(sim::kHwmIndexPort, sim::kHwmBankSelectRegister);
  out_byte(sim::kHwmDataPort, bank);
  out_byte(sim::kHwmIndexPort, reg);
  out_byte(sim::kHwmDataPort, value);
}

void open_window() { sio_update(kNoDevice, sim::kFanWriteWindowRegister, sim::kFanWriteWindowClosed, 0); }

// The high byte is at the lower offset: bytes 0x03 and 0x5C read as 860.
int fan(std::uint8_t offset) {
  return in_byte(sim::kSensorWindowBase + offset) << 8 | in_byte(sim::kSensorWindowBase + offset + 1);
}

// Bit 1 of a pad's configuration is the level read at its input.
bool pad_high(sim::GpioPadId pad) {
  return (sim::board().devices().chipset().gpio_pads().config(pad) & 0x02) != 0;
}

constexpr sim::GpioPadId kSysReadBack{11, 0x0D};
constexpr sim::GpioPadId kAux1ReadBack{7, 0x11};

// The setup is a function because the cases are built before the fixture resets the board; the
// test body runs it on the fresh board.
struct DriveCase {
  const char *what;
  std::function<void()> setup;
  sim::FanDrive sys;
  sim::FanDrive aux1;
};

class FanDrives : public FirmwareBoardTest, public testing::WithParamInterface<DriveCase> {};

TEST_P(FanDrives, FollowPinsAndLowSpeedBitsAndReadBackOnThePads) {
  GetParam().setup();
  sim::FanHeaders &headers = board().devices().fan_headers();
  EXPECT_EQ(headers.drive(sim::FanHeader::kSys), GetParam().sys);
  EXPECT_EQ(headers.drive(sim::FanHeader::kAux1), GetParam().aux1);
  // None of the cases touches the CPU header, so it must stay on PWM throughout.
  EXPECT_EQ(headers.drive(sim::FanHeader::kCpu), sim::FanDrive::kPwm);
  // A pad reads high for PWM and low for DC.
  EXPECT_EQ(pad_high(kSysReadBack), GetParam().sys == sim::FanDrive::kPwm);
  EXPECT_EQ(pad_high(kAux1ReadBack), GetParam().aux1 == sim::FanDrive::kPwm);
}

using sim::FanDrive;
// For SYS, either pin low or the low-speed bit is enough for DC. The AUX1 pins count only once the
// pin select bits are cleared, while its low-speed bit works without that.
INSTANTIATE_TEST_SUITE_P(
    Headers, FanDrives,
    testing::Values(
        DriveCase{"power-on", [] {}, FanDrive::kPwm, FanDrive::kPwm},
        DriveCase{"SYS mode pin low", [] { drive_pin(50, false); }, FanDrive::kDc, FanDrive::kPwm},
        DriveCase{"SYS switch pin low", [] { drive_pin(52, false); }, FanDrive::kDc, FanDrive::kPwm},
        DriveCase{"SYS pins high", [] { drive_pin(50, true), drive_pin(52, true); }, FanDrive::kPwm,
                  FanDrive::kPwm},
        DriveCase{
            "SYS low speed",
            [] { sio_update(sim::kFanSwitchDevice, sim::kFanLowSpeedRegister, 0, sim::kSysFanLowSpeed); },
            FanDrive::kDc, FanDrive::kPwm},
        DriveCase{"AUX1 pins low, still on their other function",
                  [] { drive_pin(26, false), drive_pin(27, false); }, FanDrive::kPwm, FanDrive::kPwm},
        DriveCase{"AUX1 pins low and given to the fan",
                  [] {
                    // Pin 27 is left alone: one low pin is enough here too.
                    drive_pin(26, false);
                    sio_update(kNoDevice, sim::kFanPinSelectRegister, sim::kAux1FanPinSelect, 0);
                  },
                  FanDrive::kPwm, FanDrive::kDc},
        DriveCase{
            "AUX1 low speed",
            [] { sio_update(sim::kFanSwitchDevice, sim::kFanLowSpeedRegister, 0, sim::kAux1FanLowSpeed); },
            FanDrive::kPwm, FanDrive::kDc}));

// The fan curve: 0.3 up to 25 degrees, 0.02 more a degree, 1.0 at most; the
// resting speeds belong to the resting CPU package (45.4 degrees).
double expected_rpm(double rest, double duty) { return rest * duty / (0.3 + 20.4 * 0.02); }

class FanSpeeds : public FirmwareBoardTest {
 protected:
  // The window is opened after the base class has reset the board, because a reset closes it
  // again.
  void SetUp() override {
    FirmwareBoardTest::SetUp();
    open_window();
  }
};

TEST_F(FanSpeeds, FollowTheSourcesProgrammedInTheirBank) {
  struct Case {
    const char *what;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> bank1;  // register, value
    double duty;
  };
  // Each duty follows from the curve: 35 degrees gives 0.3 + 10 * 0.02 = 0.5, 80 would give 1.4
  // and is held to 1.0, and 20 lies below the slope and gives 0.3. An unmapped source is expected
  // to run the fan at full duty. With two sources the hotter one decides, here the GPU's 35 over
  // the board's 20.
  const Case cases[] = {
      {"the resting CPU package", {}, 0.708},
      {"the CPU at 80", {{0x00, sim::kFanSourceCpu}}, 1.0},
      {"the board, 20", {{0x00, sim::kFanSourceBoard}}, 0.3},
      {"the GPU at 35", {{0x00, 0xE0 | sim::kFanSourceGpu}}, 0.5},
      {"an unmapped source", {{0x00, 0xFF}}, 1.0},
      {"the hotter of the board and the GPU",
       {{0x00, sim::kFanSourceBoard}, {0x1D, sim::kFanSourceGpu}, {0x1E, sim::kFanSourceNone}, {0x1F, 0x01}},
       0.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture resets only once per test, so each case resets again to drop the bank registers
    // of the one before, then reopens the window.
    sim::reset_board();
    open_window();
    // The first case still expects the resting speed with this sensor pinned at 80, so the
    // power-on source must be the CPU package and not this reading.
    board().devices().sensors().pin(sim::kCpuTemperatureOffset, 80);
    board().devices().sensors().pin(sim::kBoardTemperatureOffset, 20);
    hwm_write(sim::kGpuTemperatureBank, 0x2F, 35);
    for (const auto &[reg, value] : c.bank1) hwm_write(1, reg, value);
    // At rest the divisor cancels the duty and 860 remains; a duty of 0.5 gives 860 * 0.5 / 0.708,
    // about 607.
    EXPECT_NEAR(fan(sim::kChassisFan1Offset), expected_rpm(860, c.duty), 15);
    EXPECT_NEAR(fan(sim::kChassisFan2Offset), 905, 10) << "bank 8 keeps its own source";
  }
}

TEST_F(FanSpeeds, ALowSpeedHeaderIsCappedAndAStalledFanReadsZero) {
  hwm_write(8, 0x00, sim::kFanSourceCpu);
  board().devices().sensors().pin(sim::kCpuTemperatureOffset, 90);
  sio_update(sim::kFanSwitchDevice, sim::kFanLowSpeedRegister, 0, sim::kAux1FanLowSpeed);
  // At 90 degrees the curve alone asks for full duty, about 1278; the low-speed bit holds it to
  // 0.5, about 639.
  EXPECT_NEAR(fan(sim::kChassisFan2Offset), expected_rpm(905, 0.5), 10);
  board().devices().fan_headers().set_stalled(sim::FanHeader::kCpu, true);
  // Both CPU offsets report the one stalled header, while the chassis fan keeps turning.
  EXPECT_EQ(fan(sim::kCpuFanOffset), 0);
  EXPECT_EQ(fan(sim::kCpuOptFanOffset), 0);
  EXPECT_GT(fan(sim::kChassisFan1Offset), 0);
}

TEST_F(FirmwareBoardTest, FanRegistersWrittenWhileTheWindowIsClosedAreFaults) {
  // Clearing first keeps entries logged while the board was being reset out of the count.
  board().log().clear();
  hwm_write(1, 0x00, sim::kFanSourceCpu);
  hwm_write(12, 0x31, 40);
  hwm_write(1, 0x40, 1);  // not a fan control register
  // Two faults for three calls: neither register 0x40 nor the bank select writes count. This is an
  // ASSERT because the next line indexes the list.
  ASSERT_EQ(board().log().of<sim::Fault>().size(), 2u);
  EXPECT_EQ(board().log().of<sim::Fault>()[0].what,
            "hardware monitor bank 1 register 0x0 written while the fan write window is closed");
  EXPECT_EQ(board().devices().hardware_monitor().reg(1, 0x00), sim::kFanSourceCpu) << "the write still lands";
  open_window();
  board().log().clear();
  hwm_write(8, 0x1F, 1);
  hwm_write(12, 0x2F, 40);
  EXPECT_TRUE(board().log().of<sim::Fault>().empty());
}

// No fixture is used, since the test resets the board with a scenario of its own. Only byte 1 of
// the features follows the changed SYS detection; bytes 0 and 3 stay at PWM.
TEST(FanSetupVariables, HoldTheDetectedDrivesAndLowestSpeedsOfTheScenario) {
  sim::reset_board(sim::Scenario{.fans = {.sys_detected = sim::kFanDetectedDc, .aux1_lowest_speed = 4}});
  const sim::Nvram &nvram = sim::board().firmware().nvram();
  EXPECT_EQ(nvram.read_field(sim::kFanFeaturesVariable, 0, 1), sim::kFanDetectedPwm);
  EXPECT_EQ(nvram.read_field(sim::kFanFeaturesVariable, 1, 1), sim::kFanDetectedDc);
  EXPECT_EQ(nvram.read_field(sim::kFanFeaturesVariable, 3, 1), sim::kFanDetectedPwm);
  EXPECT_EQ(nvram.read_field(sim::kFanSetupVariable, 55, 1), 4u);
  EXPECT_EQ(nvram.read_field(sim::kFanSetupVariable, 24, 1), 0u) << "follow the detected drive";
}

}  // namespace
}  // namespace sim_test
