// The Super I/O chip: its configuration space behind the entry key, the
// logical devices, the GPIO pins and the banked hardware monitor.
#include <gmock/gmock.h>

#include <vector>

#include "board_test.h"
#include "port_bytes.h"
#include "super_io_host.h"

namespace sim_test {
namespace {

// Drives the chip through its ports and compares what software reads with the model's own view
// from chip() or monitor(), which tells a hidden value from a write that was dropped.
// Configuration registers need the key twice on the index port first: read_reg and write_reg wrap
// each access in the entry and exit keys, while select_and_read and select_and_write leave that to
// the caller. The GPIO tests program a pin with set_up and put a level on it from outside with
// set_pin_level. The hardware monitor has its own index and data ports, reached without the key,
// and select_bank chooses which of its banks they show.
constexpr std::uint8_t kModeDevice = 0x0F;

class SuperIoTest : public FirmwareBoardTest {
 protected:
  static sim::SuperIo &chip() { return board().devices().super_io(); }
};

TEST_F(SuperIoTest, IgnoresEveryAccessUntilTheKeyComesTwiceInARow) {
  struct Access {
    bool write;
    std::uint16_t port;
    std::uint8_t value;
  };
  struct Case {
    const char *what;
    std::vector<Access> before;
  };
  // In the three "between the keys" cases the index port does get the key twice, but the access in
  // the middle makes the chip start over, so the second key counts as a first one.
  const Case cases[] = {
      {"nothing", {}},
      {"the key once", {{true, kIndex, kKey}}},
      {"the key to the data port", {{true, kData, kKey}, {true, kData, kKey}}},
      {"another byte between the keys", {{true, kIndex, kKey}, {true, kIndex, 0x55}, {true, kIndex, kKey}}},
      {"a data write between the keys", {{true, kIndex, kKey}, {true, kData, kKey}, {true, kIndex, kKey}}},
      {"a read between the keys", {{true, kIndex, kKey}, {false, kData, 0}, {true, kIndex, kKey}}},
      {"the key, then the exit key", {{true, kIndex, kKey}, {true, kIndex, kKey}, {true, kIndex, kExit}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A key left pending by one case could pair with the first key of the next, so each case
    // starts from a reset board.
    sim::reset_board();
    for (const Access &access : c.before) {
      if (access.write) {
        out_byte(access.port, access.value);
      } else {
        in_byte(access.port);
      }
    }
    EXPECT_FALSE(chip().in_configuration_mode());
    EXPECT_EQ(select_and_read(0x09, kActivate), 0xFF) << "the bus reads all ones";
    EXPECT_EQ(in_byte(kIndex), 0xFF);
    select_and_write(0x09, kActivate, 0x5A);
    // The bus reads 0xFF here whatever the register holds, so the model is asked directly: 0x5A
    // never arrived, and the device select written along with it did not either.
    EXPECT_EQ(chip().reg(0x09, kActivate), 0x00);
    EXPECT_EQ(chip().selected_device(), 0x00);
  }
}

TEST_F(SuperIoTest, AnswersBetweenTheKeyAndTheExitKey) {
  enter();
  EXPECT_TRUE(chip().in_configuration_mode());
  out_byte(kIndex, 0x20);
  EXPECT_EQ(in_byte(kIndex), 0x20) << "the index reads back";
  EXPECT_EQ(in_byte(kData), sim::kSioChipIdHigh);
  select_and_write(0x09, kActivate, 0x5A);
  EXPECT_EQ(select_and_read(0x09, kActivate), 0x5A);
  leave();
  EXPECT_FALSE(chip().in_configuration_mode());
  EXPECT_EQ(select_and_read(0x09, kActivate), 0xFF);
  select_and_write(0x09, kActivate, 0x00);
  // The write of 0x00 came after the exit key and was dropped, so the 0x5A stored earlier is still
  // held.
  EXPECT_EQ(chip().reg(0x09, kActivate), 0x5A);
}

TEST_F(SuperIoTest, DeviceSelectReachesEachDevicesOwnRegisters) {
  const std::uint8_t devices[] = {0x07, 0x08, 0x09, 0x0D, 0x0F};
  // Every device is written before any is read back, so two devices sharing a register would show
  // the later value. The value carries the device number: device 0x09 gets 0xA9.
  for (std::uint8_t device : devices) write_reg(device, 0xF0, static_cast<std::uint8_t>(0xA0 + device));
  for (std::uint8_t device : devices) {
    SCOPED_TRACE(int{device});
    EXPECT_EQ(read_reg(device, 0xF0), 0xA0 + device);
    EXPECT_EQ(chip().reg(device, 0xF0), 0xA0 + device);
  }
  EXPECT_EQ(chip().selected_device(), 0x0F) << "the last device selected stays selected";
}

TEST_F(SuperIoTest, GlobalRegistersAreTheSameForEveryDevice) {
  EXPECT_EQ(read_reg(0x07, 0x28), 0x10) << "bit 4 set at rest";
  write_reg(0x07, 0x28, 0x00);
  // Written with device 0x07 selected and read with 0x0D selected, so the cleared bit shows that
  // both reach one register.
  EXPECT_EQ(read_reg(0x0D, 0x28), 0x00);
  EXPECT_EQ(read_reg(0x0D, 0x2C) & 0x08, 0x08);
}

TEST_F(SuperIoTest, ChipIdentificationIsReadOnly) {
  write_reg(0x00, 0x20, 0x00);
  write_reg(0x00, 0x21, 0x00);
  EXPECT_EQ(read_reg(0x00, 0x20), sim::kSioChipIdHigh);
  EXPECT_EQ(read_reg(0x00, 0x21), sim::kSioChipIdLow);
}

TEST_F(SuperIoTest, DeviceTheChipLacksReadsAllOnes) {
  write_reg(0x0B, 0x30, 0x01);
  // read_reg does send the entry key, so 0xFF here comes from the absent device and not from a
  // closed configuration space.
  EXPECT_EQ(read_reg(0x0B, 0x30), 0xFF);
}

// How software sets a pin up: clear its mode bit, activate its group, then
// set its direction (and, for an output, its level).
struct PinSetup {
  // True clears the pin's mode bit; a set bit gives the pin to its other function.
  bool gpio_mode;
  // False leaves the activate register as it is instead of clearing it, so a test of an inactive
  // group depends on a fresh reset.
  bool activated;
  bool input;
  bool latch;  // the data bit written
};

// Each change reads the register, alters one bit and writes it back, so the other pins of the
// group keep their settings. For bit 6 the mask is 0x40, and clearing it turns 0xFF into 0xBF. The
// group indexes the table unchecked and must be below kSioGpioGroupCount.
void set_up(std::uint8_t group, std::uint8_t bit, const PinSetup &setup) {
  const sim::SioGpioGroup &row = sim::kSioGpioGroups[group];
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  const auto put = [mask](std::uint8_t device, std::uint8_t reg, bool on) {
    const std::uint8_t old = read_reg(device, reg);
    write_reg(device, reg, static_cast<std::uint8_t>(on ? old | mask : old & ~mask));
  };
  put(kModeDevice, row.mode_register, !setup.gpio_mode);
  // The mask is ORed in because groups can share a logical device, and a plain write would switch
  // off another group on it.
  if (setup.activated) write_reg(row.device, kActivate, read_reg(row.device, kActivate) | row.activate_mask);
  put(row.device, row.direction_register, setup.input);
  put(row.device, row.data_register, setup.latch);
}

TEST_F(SuperIoTest, PinLevelFollowsModeActivationDirectionAndData) {
  struct Case {
    const char *what;
    std::uint8_t group;
    std::uint8_t bit;
    PinSetup setup;
    bool external;
    bool data_bit;   // what the data register reads
    bool pin_level;  // what is on the pin
    bool output;
  };
  // In every row the latch is the opposite of the outside level, so the result shows which of the
  // two was used. A working input reads the pin and a working output drives the latch. In the two
  // rows where the pin is not in use as GPIO, the data register returns the latch while the pin
  // keeps the outside level.
  const Case cases[] = {
      {"input reads the pin high", 0, 0, {true, true, true, false}, true, true, true, false},
      {"input reads the pin low", 0, 0, {true, true, true, true}, false, false, false, false},
      {"output drives high", 2, 7, {true, true, false, true}, false, true, true, true},
      {"output drives low", 7, 5, {true, true, false, false}, true, false, false, true},
      {"group not activated", 5, 2, {true, false, false, true}, false, true, false, false},
      {"pin on its other function", 9, 3, {false, true, false, true}, false, true, false, false},
      {"input of a group sharing its device", 1, 6, {true, true, true, false}, true, true, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sim::reset_board();
    const sim::SioPin pin{c.group, c.bit};
    chip().set_pin_level(pin, c.external);
    set_up(c.group, c.bit, c.setup);
    const sim::SioGpioGroup &row = sim::kSioGpioGroups[c.group];
    // The shift binds tighter than the &, so this picks out the single bit of the pin under test.
    EXPECT_EQ((read_reg(row.device, row.data_register) >> c.bit & 1) != 0, c.data_bit);
    EXPECT_EQ(chip().pin_level(pin), c.pin_level);
    EXPECT_EQ(chip().pin_is_output(pin), c.output);
  }
}

TEST_F(SuperIoTest, InputFollowsThePinAndLeavesTheOtherBitsAsWritten) {
  set_up(2, 6, {true, true, true, false});
  write_reg(0x09, 0xE1, 0x81);  // pin 7 and 0 are not GPIO inputs: their bits keep what was written
  chip().set_pin_level({2, 6}, true);
  // Only bit 6 follows its pin: 0x81 with 0x40 added is 0xC1.
  EXPECT_EQ(read_reg(0x09, 0xE1), 0xC1);
  chip().set_pin_level({2, 6}, false);
  EXPECT_EQ(read_reg(0x09, 0xE1), 0x81);
  EXPECT_EQ(chip().reg(0x09, 0xE1), 0x81);
}

TEST_F(SuperIoTest, PinsStartAsInputsOnTheirOtherFunction) {
  for (std::uint8_t group = 0; group < sim::kSioGpioGroupCount; ++group) {
    const sim::SioGpioGroup &row = sim::kSioGpioGroups[group];
    SCOPED_TRACE(int{group});
    // All ones means every pin of the group is on its other function, and in the direction
    // register below that every pin is an input.
    EXPECT_EQ(chip().reg(kModeDevice, row.mode_register), 0xFF);
    EXPECT_EQ(chip().reg(row.device, row.direction_register), 0xFF);
    EXPECT_TRUE(chip().pin_level({group, 0})) << "pulled high";
  }
}

TEST_F(SuperIoTest, PinOutsideTheGroupsIsRefused) {
  // Group 9 is used above, so 10 is the first number past the groups; likewise 8 is the first past
  // bits 0 to 7. Setter and getter are each tried with one of them.
  EXPECT_THROW(chip().set_pin_level({10, 0}, true), std::out_of_range);
  EXPECT_THROW(chip().pin_level({0, 8}), std::out_of_range);
}

constexpr std::uint16_t kHwmIndex = 0x295;
constexpr std::uint16_t kHwmData = 0x296;
constexpr std::uint8_t kBankSelect = 0x4E;

// Selects a bank as software does: keep bits 7..4 of the bank select.
void select_bank(std::uint8_t bank) {
  out_byte(kHwmIndex, kBankSelect);
  const std::uint8_t old = in_byte(kHwmData);
  // The index is written again so that the data write does not depend on the index surviving the
  // read before it.
  out_byte(kHwmIndex, kBankSelect);
  out_byte(kHwmData, static_cast<std::uint8_t>((old & 0xF0) | (bank & 0x0F)));
}

class HardwareMonitorTest : public FirmwareBoardTest {
 protected:
  static sim::HardwareMonitor &monitor() { return board().devices().hardware_monitor(); }
};

TEST_F(HardwareMonitorTest, BankSelectKeepsTheHighBits) {
  struct Case {
    std::uint8_t held;
    std::uint8_t bank;
    std::uint8_t written;
  };
  // The high half comes from the held value and the low half from the bank: 0xF5 with bank 0 gives
  // 0xF0, and 0x07 with bank 12 gives 0x0C.
  const Case cases[] = {{0x80, 12, 0x8C}, {0x07, 12, 0x0C}, {0xF5, 0, 0xF0}, {0x00, 15, 0x0F}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int{c.held});
    sim::reset_board();
    // The starting value goes in through the model, so the ports are used only by the sequence
    // being tested.
    monitor().set_reg(0, kBankSelect, c.held);
    select_bank(c.bank);
    EXPECT_EQ(monitor().reg(0, kBankSelect), c.written);
    EXPECT_EQ(monitor().bank(), c.bank);
  }
}

TEST_F(HardwareMonitorTest, EachBankHasItsOwnRegistersAndSharesTheBankSelect) {
  EXPECT_EQ(monitor().reg(0, kBankSelect), 0x80) << "power-on bank select";
  for (std::uint8_t bank = 0; bank < sim::kHwmBankCount; ++bank) {
    select_bank(bank);
    out_byte(kHwmIndex, 0x31);
    out_byte(kHwmData, static_cast<std::uint8_t>(0x40 + bank));
  }
  for (std::uint8_t bank = 0; bank < sim::kHwmBankCount; ++bank) {
    SCOPED_TRACE(int{bank});
    EXPECT_EQ(monitor().reg(bank, 0x31), 0x40 + bank);
    // The first loop ended on bank 15 and kept the power-on 0x80, which makes 0x8F.
    EXPECT_EQ(monitor().reg(bank, kBankSelect), 0x8F) << "one bank select, seen from every bank";
  }
  select_bank(12);
  out_byte(kHwmIndex, 0x31);
  EXPECT_EQ(in_byte(kHwmIndex), 0x31);
  // Bank 12 was given 0x40 + 12, which is 0x4C.
  EXPECT_EQ(in_byte(kHwmData), 0x4C);
}

TEST_F(HardwareMonitorTest, AnswersWithoutTheConfigurationKey) {
  select_bank(1);
  out_byte(kHwmIndex, 0x00);
  EXPECT_EQ(in_byte(kHwmData), 0x10) << "fan 1 follows the CPU package";
  EXPECT_FALSE(board().devices().super_io().in_configuration_mode());
}

}  // namespace
}  // namespace sim_test
