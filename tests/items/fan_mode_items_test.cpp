// The PWM-DC items and the low-speed switches through the host.
#include <gtest/gtest.h>

#include <utility>

#include "sim/firmware/fan_setup_variables.h"
#include "tests/items/fan_items.h"

namespace {

// Calls the fan items through their read and write callbacks and compares the returned record with
// the state of the simulated board. The PWM-DC tests seed a detected mode and a control byte in
// two firmware variables, then read the mode derived from them. The switch tests send two bytes,
// inspect the chip's registers and pins, and read the drive mode back from the item just written.
// Refusal tests hold the global lock on the firmware side for good, or hand over a buffer that is
// too short, and check that the hardware is left alone.
constexpr ITEM_ID kCpuPwmDc = 0x04060018;
constexpr ITEM_ID kSysPwmDc = 0x04070078;
constexpr ITEM_ID kAux1PwmDc = 0x04070068;
constexpr ITEM_ID kSysSwitch = 0x040D007D;
constexpr ITEM_ID kAux1Switch = 0x040D006D;

struct PwmDcCase {
  ITEM_ID item;
  // Byte position of the detected mode in the features variable; setupOffset is the position of
  // the control byte in the setup variable. The two do not run in parallel: the rows use 0, 1, 3
  // here and 0, 24, 48 there.
  std::uint32_t featuresOffset;
  std::uint8_t detected;
  std::uint32_t setupOffset;
  std::uint8_t control;
  // Control 1 gives mode 1 and control 2 or more gives mode 2. Control 0 defers to the detected
  // byte, where 1 gives mode 1 and the other values in the rows give mode 2. The CPU item reports
  // the mode minus one, the SYS and AUX1 items report it as it is.
  std::int32_t value;
};

class PwmDcModes : public FanItems, public testing::WithParamInterface<PwmDcCase> {};

// Both bytes are written before the read because the item works from the variables as they stand
// at that moment. A lock word of zero at the end means that neither the owned nor the pending bit
// was left behind.
TEST_P(PwmDcModes, ComeFromTheDetectedModeAndTheControlByte) {
  const PwmDcCase &c = GetParam();
  sim::board().firmware().nvram().write_field(sim::kFanFeaturesVariable, c.featuresOffset, 1, c.detected);
  sim::board().firmware().nvram().write_field(sim::kFanSetupVariable, c.setupOffset, 1, c.control);
  const ITEM_STATUS read = Read(c.item);
  EXPECT_EQ(read.status, STS_SUCCESS);
  EXPECT_EQ(read.value, c.value);
  EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u);
}

// Traced: CPU with detected 5 and control 0 is mode 2, so it reads 1. CPU with detected 2 and
// control 1 is mode 1 and reads 0, because the control byte overrides detection. SYS with detected
// 1 and control 2 is mode 2 and reads 2.
INSTANTIATE_TEST_SUITE_P(
    Fans, PwmDcModes,
    testing::Values(PwmDcCase{kCpuPwmDc, 0, 1, 0, 0, 0}, PwmDcCase{kCpuPwmDc, 0, 5, 0, 0, 1},
                    PwmDcCase{kCpuPwmDc, 0, 2, 0, 1, 0}, PwmDcCase{kCpuPwmDc, 0, 1, 0, 2, 1},
                    PwmDcCase{kCpuPwmDc, 0, 1, 0, 7, 1},  // above 2: mode 2
                    PwmDcCase{kSysPwmDc, 1, 1, 24, 2, 2}, PwmDcCase{kSysPwmDc, 1, 1, 24, 0, 1},
                    PwmDcCase{kAux1PwmDc, 3, 2, 48, 0, 2}, PwmDcCase{kAux1PwmDc, 3, 2, 48, 1, 1}));

// Nothing is seeded, so this pins the board's own variable contents. The 0, 1, 1 are the same mode
// 1 on the two scales. The traced line carries no fan name, so one matching read is enough for it.
TEST_F(FanItems, PwmDcOfTheShippedBoardFollowsItsDetectedPwmFans) {
  EXPECT_EQ(Read(kCpuPwmDc).value, 0);
  EXPECT_EQ(Read(kSysPwmDc).value, 1);
  EXPECT_EQ(Read(kAux1PwmDc).value, 1);
  EXPECT_TRUE(Traced("Group04 GetFanModeFromNVRAM DetectMode = 1, Control = 0\r\n"));
}

// A request that cannot be delivered yields zero. Control 0 defers to detection, and a detected 0
// is not 1, so the result is mode 2: 1 on the CPU scale, 2 on the others.
TEST_F(FanItems, PwmDcFromAnUndeliveredRequestIsMode2) {
  sim::reset_board(sim::Scenario{.acpi = sim::AcpiVariation::kNoMailboxName});
  // The library was loaded against the previous board, so it has to start again after the reset
  // before it can meet the board without a mailbox.
  Reload();
  EXPECT_EQ(Read(kCpuPwmDc).value, 1);
  EXPECT_EQ(Read(kSysPwmDc).value, 2);
  EXPECT_EQ(Read(kAux1PwmDc).value, 2);
}

// A firmware request is raised by a port write, so an empty write log shows that the item gave up
// before asking. The log is cleared after the lock is taken to leave out earlier accesses.
TEST_F(FanItems, PwmDcWithoutTheGlobalLockAsksNothing) {
  ASSERT_TRUE(sim::board().firmware().global_lock().take(std::nullopt));
  sim::board().log().clear();
  EXPECT_EQ(Read(kSysPwmDc).status, STS_NOT_SET);
  EXPECT_TRUE(sim::board().log().of<sim::PortWrite>().empty()) << "no firmware request";
}

// Pin as the switch leaves it.
struct PinState {
  // Two decimal digits, split by the test into the two parts of a chip pin: 52 becomes 5 and 2.
  std::uint8_t pin;
  bool output;
  // Compared for outputs only; rows with an input pin carry false as a filler.
  bool high;
};

struct SwitchCase {
  const char *what;
  ITEM_ID item;
  // 1 turns the pins into inputs, 0 drives them according to mode, and 2 leaves the chip as it
  // was.
  std::uint8_t on;
  std::uint8_t mode;
  // SYS owns bit 0 and AUX1 owns bit 3. Starting from 0x09, with both set, shows that switching
  // one off keeps the other: SYS leaves 0x08, AUX1 leaves 0x01.
  std::uint8_t lowSpeed;   // device 0x0D register 0xE1 afterwards, from 0x09 before
  std::uint8_t pinSelect;  // register 0x2C afterwards, from 0x08 before
  const char *modeTrace;   // null: none
  std::vector<PinState> pins;
  std::int32_t readBack;  // 1 PWM, 0 DC
};

class LowSpeedSwitches : public FanItems, public testing::WithParamInterface<SwitchCase> {};

// Write and read back form one sequence on the same chip state: the read derives PWM or DC from
// what the write left, so it has to come after it.
TEST_P(LowSpeedSwitches, ProgramTheChipAndReadTheDriveBack) {
  const SwitchCase &c = GetParam();
  sim::SuperIo &chip = sim::board().devices().super_io();
  chip.set_reg(0x0D, 0xE1, 0x09);
  std::uint8_t bytes[2] = {c.on, c.mode};
  const ITEM_STATUS written = Write(c.item, 0, reinterpret_cast<std::uint32_t *>(bytes), 2);
  EXPECT_EQ(written.status, STS_SUCCESS);
  // The write changes the size in the record: 2 goes in and 18 comes back, even for the row whose
  // switch value changes nothing.
  EXPECT_EQ(written.data_size, 18u);
  EXPECT_EQ(chip.reg(0x0D, 0xE1), c.lowSpeed);
  EXPECT_EQ(chip.reg(0, 0x2C), c.pinSelect);
  // Comparing presence with expectation in both directions also proves absence: a null modeTrace
  // requires that neither mode line was traced.
  EXPECT_EQ(Traced("DC Mode\r\n"), c.modeTrace != nullptr && std::string(c.modeTrace) == "DC Mode\r\n");
  EXPECT_EQ(Traced("PWM MODE\r\n"), c.modeTrace != nullptr && std::string(c.modeTrace) == "PWM MODE\r\n");
  for (const PinState &pin : c.pins) {
    SCOPED_TRACE(int{pin.pin});
    const sim::SioPin at{static_cast<std::uint8_t>(pin.pin / 10), static_cast<std::uint8_t>(pin.pin % 10)};
    EXPECT_EQ(chip.pin_is_output(at), pin.output);
    if (pin.output) {
      EXPECT_EQ(chip.pin_level(at), pin.high);
    }
  }
  const ITEM_STATUS read = Read(c.item);
  EXPECT_EQ(read.status, STS_SUCCESS);
  EXPECT_EQ(read.value, c.readBack);
  EXPECT_TRUE(Traced("Mode " + std::to_string(c.readBack) + " (PWM=1, DC=0).\r\n"));
  EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u);
}

// For "SYS off, PWM" the bytes are 0 and 1: 0x09 loses bit 0, pin 50 is driven high, pin 52
// becomes an input, and the read gives 1. DC drives both pins low and reads 0. AUX1 also clears
// 0x08 in register 0x2C, whether switched on or off.
INSTANTIATE_TEST_SUITE_P(
    Headers, LowSpeedSwitches,
    testing::Values(
        SwitchCase{
            "SYS on", kSysSwitch, 1, 7, 0x09, 0x08, nullptr, {{50, false, false}, {52, false, false}}, 0},
        SwitchCase{"SYS off, DC",
                   kSysSwitch,
                   0,
                   0,
                   0x08,
                   0x08,
                   "DC Mode\r\n",
                   {{50, true, false}, {52, true, false}},
                   0},
        SwitchCase{"SYS off, PWM",
                   kSysSwitch,
                   0,
                   1,
                   0x08,
                   0x08,
                   "PWM MODE\r\n",
                   {{50, true, true}, {52, false, false}},
                   1},
        SwitchCase{
            "AUX1 on", kAux1Switch, 1, 0, 0x09, 0x00, nullptr, {{26, false, false}, {27, false, false}}, 0},
        SwitchCase{"AUX1 off, PWM",
                   kAux1Switch,
                   0,
                   1,
                   0x01,
                   0x00,
                   "PWM MODE\r\n",
                   {{26, true, true}, {27, false, false}},
                   1},
        SwitchCase{"AUX1 off, DC",
                   kAux1Switch,
                   0,
                   0,
                   0x01,
                   0x00,
                   "DC Mode\r\n",
                   {{26, true, false}, {27, true, false}},
                   0},
        SwitchCase{"SYS switch 2 changes nothing",
                   kSysSwitch,
                   2,
                   1,
                   0x09,
                   0x08,
                   nullptr,
                   {{50, false, false}, {52, false, false}},
                   0}));

TEST_F(FanItems, ASwitchWriteWithoutItsTwoBytesIsNotSupportedAndTouchesNothing) {
  // In memory the word is the bytes 0 and 1, a request for off with PWM that would be accepted at
  // size 2. The refusals of the non-null rows therefore come from the size alone.
  std::uint32_t word = 0x0100;
  const std::pair<std::uint32_t *, std::uint32_t> buffers[] = {
      {nullptr, 2}, {nullptr, 0}, {&word, 1}, {&word, 0}};
  for (const auto &[data, size] : buffers) {
    SCOPED_TRACE(size);
    sim::board().log().clear();
    EXPECT_EQ(Write(kSysSwitch, 0, data, size).status, STS_NOT_SUPPORT);
    EXPECT_EQ(PortAccesses(), 0u);
  }
}

// The buffer ends right before an inaccessible page, so loading a whole 32-bit word instead of two
// bytes would crash the test. Bytes 0 and 1 select PWM, hence the 1 read back.
TEST_F(FanItems, ASwitchWriteReadsOnlyItsTwoBytes) {
  BufferAtPageEnd buffer(2);
  buffer.bytes()[0] = 0;
  buffer.bytes()[1] = 1;
  EXPECT_EQ(Write(kAux1Switch, 0, buffer.words(), 2).status, STS_SUCCESS);
  EXPECT_EQ(Read(kAux1Switch).value, 1);
}

TEST_F(FanItems, ASwitchWriteWithoutTheGlobalLockTouchesNoSuperIoPort) {
  ASSERT_TRUE(sim::board().firmware().global_lock().take(std::nullopt));
  sim::board().log().clear();
  std::uint8_t bytes[2] = {1, 0};
  EXPECT_EQ(Write(kSysSwitch, 0, reinterpret_cast<std::uint32_t *>(bytes), 2).status, STS_NOT_SET);
  // Waiting for the lock may itself write to other ports, so just the two Super I/O ports are
  // ruled out here.
  for (const sim::PortWrite &write : sim::board().log().of<sim::PortWrite>()) {
    EXPECT_NE(write.port, sim::kSioIndexPort);
    EXPECT_NE(write.port, sim::kSioDataPort);
  }
}

}  // namespace
