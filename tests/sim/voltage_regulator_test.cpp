// The voltage regulator and the rail controller on the SMBus, and the
// GPIO-switched rails: what software programs through the controller's
// ports is what the rails put out, and the hardware monitor's core and DRAM
// voltage readings follow their rails.
#include <gtest/gtest.h>

#include <cmath>

#include "board_test.h"
#include "port_bytes.h"
#include "sim/board/scenarios.h"
#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/devices/smbus/rail_controller.h"
#include "sim/devices/smbus/voltage_regulator.h"
#include "smbus_host.h"

namespace sim_test {
namespace {

using sim::RegulatorMode;
using sim::RegulatorRail;

// Programs the regulator and the rail controller over the SMBus and works out the resulting
// millivolts from the registers the simulated devices then hold. Each test picks its board with
// Start(), and host() and controller() look up the current board when called, so a Host or a
// device reference has to be taken after Start(). The status a transfer returns is checked as
// well, since it shows whether the device answered, reported an error or left the controller busy.
struct RegisterWrite {
  std::uint8_t reg;
  std::uint8_t value;
};

class RegulatorBoard : public ::testing::Test {
 protected:
  static void Start(const sim::Scenario &scenario) { sim::reset_board(scenario); }
  static sim::SmbusController &controller() { return sim::board().devices().smbus(); }
  static Host host() { return Host(controller().base()); }
  // The variant decides both the bus address and the register map used to interpret the device, so
  // the two cannot disagree.
  static double Output(std::uint8_t variant, RegulatorRail rail) {
    return sim::regulator_millivolts(controller().device(sim::regulator_address(variant)), variant, rail);
  }
};

TEST_F(RegulatorBoard, TheRailsFollowWhatIsProgrammedInEachMap) {
  // A VID step and an offset step are both 5 mV, and offsets are two's complement. VID 171 gives
  // 1100 mV; 0xFF gives 1520, and an offset of 16 adds 80 to reach 1600. 0xF9 is -7 steps, which
  // takes 1200 down to 1165. In the 0x20 map an offset counts only once 0x20 is set in its enable
  // register; without that the core stays at 1200.
  const struct {
    const char *name;
    std::uint8_t variant;
    RegulatorMode mode;
    RegulatorRail rail;
    std::vector<RegisterWrite> writes;
    double millivolts;
  } cases[] = {
      {"0x20 core as powered up", 0, RegulatorMode::kOffset, RegulatorRail::kCore, {}, 1200},
      {"0x20 core VID", 0, RegulatorMode::kFixed, RegulatorRail::kCore, {{0x14, 171}}, 1100},
      {"0x20 core VID extended",
       0,
       RegulatorMode::kFixed,
       RegulatorRail::kCore,
       {{0x07, 16}, {0x1E, 0x20}, {0x14, 0xFF}},
       1600},
      {"0x20 core offset",
       0,
       RegulatorMode::kOffset,
       RegulatorRail::kCore,
       {{0x1E, 0x20}, {0x07, 0xF9}},
       1165},
      {"0x20 core offset not enabled", 0, RegulatorMode::kOffset, RegulatorRail::kCore, {{0x07, 0xF9}}, 1200},
      {"0x20 graphics offset",
       0,
       RegulatorMode::kOffset,
       RegulatorRail::kGraphics,
       {{0x3A, 0x20}, {0x2B, 0x0A}},
       1150},
      {"0x21 core VID latched", 1, RegulatorMode::kFixed, RegulatorRail::kCore, {{0x25, 171}}, 1100},
      {"0x21 core offset", 1, RegulatorMode::kOffset, RegulatorRail::kCore, {{0x23, 0xF9}}, 1165},
      {"0x21 core offset ignored while VID is latched",
       1,
       RegulatorMode::kFixed,
       RegulatorRail::kCore,
       {{0x23, 0xF9}},
       1200},
      {"0x21 graphics offset",
       1,
       RegulatorMode::kOffset,
       RegulatorRail::kGraphics,
       {{0x44, 0x00}, {0x43, 0xF6}},
       1050},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts a new board, because registers written by one row would otherwise still
    // apply in the next.
    Start(sim::regulator_board(c.variant, c.mode));
    for (const RegisterWrite &write : c.writes)
      EXPECT_EQ(host().byte_transfer(sim::regulator_address(c.variant), false, write.reg, write.value),
                kInUse | kDone);
    EXPECT_EQ(Output(c.variant, c.rail), c.millivolts);
  }
}

TEST_F(RegulatorBoard, ModeRegistersReportTheScenariosMode) {
  const struct {
    std::uint8_t variant;
    RegulatorMode mode;
    std::uint8_t core_mode, graphics_mode;
  } cases[] = {{0, RegulatorMode::kFixed, 0x50, 0x50},
               {0, RegulatorMode::kOffset, 0x00, 0x00},
               {1, RegulatorMode::kFixed, 0x01, 0x01},
               {1, RegulatorMode::kOffset, 0x00, 0x00}};
  for (const auto &c : cases) {
    Start(sim::regulator_board(c.variant, c.mode));
    const Host h = host();
    const std::uint8_t address = sim::regulator_address(c.variant);
    // The semaphore is taken once and held over both reads, so each result can be fetched from
    // kData0 before another transfer replaces it.
    ASSERT_TRUE(h.take_semaphore());
    h.start(address, true, 0x1D, kByteData);
    EXPECT_EQ(h.in(kData0), c.core_mode);
    h.start(address, true, 0x39, kByteData);
    EXPECT_EQ(h.in(kData0), c.graphics_mode);
    h.release();
  }
}

// Each rail's reading rests at 1.20 V and scales with the rail's output;
// the other rail's reading stays where it rests.
TEST_F(RegulatorBoard, TheVoltageReadingsFollowTheirRails) {
  const auto reading = [](std::uint8_t offset) { return in_byte(sim::kSensorWindowBase + offset); };
  const struct {
    const char *rail;
    std::uint8_t address, reg, byte;
    std::uint8_t offset, other;
    double rest, other_rest, millivolts;
  } cases[] = {
      {"core", 0x21, 0x25, 171, sim::kCoreVoltageOffset, sim::kDramVoltageOffset, 135.2, 75.2, 1100},
      {"DRAM", sim::kRailControllerAddress, sim::kDramRail.reg, 0x0A, sim::kDramVoltageOffset,
       sim::kCoreVoltageOffset, 75.2, 135.2, 1250},
      {"DRAM lowered", sim::kRailControllerAddress, sim::kDramRail.reg, 0x94, sim::kDramVoltageOffset,
       sim::kCoreVoltageOffset, 75.2, 135.2, 1100},
  };
  for (const auto &c : cases) {
    Start(sim::regulator_board(1, RegulatorMode::kFixed));
    EXPECT_NEAR(reading(c.offset), c.rest, 1) << c.rail << " at 1.20 V";
    host().byte_transfer(c.address, false, c.reg, c.byte);
    EXPECT_NEAR(reading(c.offset), c.rest * c.millivolts / 1200, 1) << c.rail;
    EXPECT_NEAR(reading(c.other), c.other_rest, 1) << c.rail;
  }
}

TEST_F(RegulatorBoard, RailControllerStepsAreSignAndMagnitude) {
  const struct {
    std::uint8_t byte;
    double millivolts;
  } cases[] = {{0x00, 1200}, {0x05, 1225}, {0x82, 1190}, {0x80, 1200}};
  Start({});
  for (const auto &c : cases) {
    host().byte_transfer(sim::kRailControllerAddress, false, sim::kDramRail.reg, c.byte);
    EXPECT_EQ(sim::rail_millivolts(controller().device(sim::kRailControllerAddress), sim::kDramRail),
              c.millivolts)
        << int{c.byte};
  }
  // The encoder must produce the same form: -2 becomes the sign bit plus 2, or 0x82.
  EXPECT_EQ(sim::rail_steps_byte(-2), 0x82);
  EXPECT_EQ(sim::rail_steps_byte(5), 0x05);
}

TEST_F(RegulatorBoard, AGpioRailIsHighOnlyWhileItsPadDrivesHigh) {
  Start({});
  sim::GpioPads &pads = sim::board().devices().chipset().gpio_pads();
  const sim::GpioRail &rail = sim::kPchCoreRail;
  EXPECT_EQ(sim::gpio_rail_millivolts(pads, rail), 820) << "an input after reset";
  pads.configure(rail.pad, 0x0201);  // output buffer on, level high
  EXPECT_EQ(sim::gpio_rail_millivolts(pads, rail), 920);
  // Only bit 0 differs from the value before: the pad is still an output but now drives low, so
  // the rail falls back to 820.
  pads.configure(rail.pad, 0x0200);
  EXPECT_EQ(sim::gpio_rail_millivolts(pads, rail), 820);
}

TEST_F(RegulatorBoard, ADeviceThatErrsOrNeverAnswersFailsItsTransfersOnly) {
  const struct {
    const char *name;
    sim::Scenario scenario;
    std::uint8_t address;
    std::uint8_t status;
  } cases[] = {
      {"regulator device error", sim::regulator_answering(sim::SmbusDeviceAnswer::kDeviceError), 0x21,
       kInUse | kDeviceError},
      {"regulator no answer", sim::regulator_answering(sim::SmbusDeviceAnswer::kNoAnswer), 0x21,
       kInUse | kBusy},
      {"rail controller device error", sim::rail_controller_answering(sim::SmbusDeviceAnswer::kDeviceError),
       0x10, kInUse | kDeviceError},
      {"rail controller no answer", sim::rail_controller_answering(sim::SmbusDeviceAnswer::kNoAnswer), 0x10,
       kInUse | kBusy},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.scenario);
    // Picks the healthy device on the same bus, to show that the fault stays with the one device.
    const std::uint8_t other = c.address == 0x10 ? 0x21 : 0x10;
    const Host h = host();
    ASSERT_TRUE(h.take_semaphore());
    // The healthy device goes first because a device that never answers leaves the controller
    // busy, as the expected status shows, and a later transfer would meet that state.
    EXPECT_EQ(h.start(other, true, 0x01, kByteData), kInUse | kDone) << "the other device answers";
    EXPECT_EQ(h.start(c.address, true, 0x01, kByteData), c.status);
  }
}

}  // namespace
}  // namespace sim_test
