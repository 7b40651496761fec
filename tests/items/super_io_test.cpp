// Super I/O port sequences as the access log sees them.
#include "items/platform/super_io.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "sim/board/board.h"

namespace {

// A port access reduced to what the protocol fixes: direction, port and,
// for writes, the byte.
struct PortStep {
  // Together with port and value this takes part in the defaulted comparison, so a read and a
  // write of the same port are never equal.
  bool write;
  std::uint16_t port;
  std::uint32_t value;
  bool operator==(const PortStep &) const = default;
};

std::ostream &operator<<(std::ostream &out, const PortStep &step) {
  return out << (step.write ? "write " : "read ") << std::hex << step.port << (step.write ? " <- " : "")
             << (step.write ? step.value : 0);
}

PortStep W(std::uint16_t port, std::uint32_t value) { return {true, port, value}; }
// The value is fixed at 0 because the defaulted comparison includes it. An expected read therefore
// matches whatever byte the chip returned.
PortStep R(std::uint16_t port) { return {false, port, 0}; }

// Walks the log in order and keeps port reads and writes alone. Sleeps, debug lines and the access
// size are dropped, and a read also loses its value, so the expectations fix the protocol and not
// the chip's contents.
std::vector<PortStep> PortSteps() {
  std::vector<PortStep> steps;
  for (const sim::Access &access : sim::board().log().entries()) {
    if (const auto *write = std::get_if<sim::PortWrite>(&access)) {
      steps.push_back(W(write->port, write->value));
    } else if (const auto *read = std::get_if<sim::PortRead>(&access)) {
      steps.push_back(R(read->port));
    }
  }
  return steps;
}

class SuperIo : public testing::Test {
 protected:
  // The log is cleared after the reset, so each test's steps begin with its own first access.
  void SetUp() override {
    sim::reset_board();
    sim::board().log().clear();
  }
};

TEST_F(SuperIo, ARegisterReadIsOneWholeConfigurationSequence) {
  ReadSioReg(0x0D, 0xE1);
  // Two writes of 0x87 enter configuration mode, index 0x07 selects device 0x0D through the data
  // port, index 0xE1 picks the register, and 0xAA leaves the mode again.
  const std::vector<PortStep> expected = {W(0x2E, 0x87), W(0x2E, 0x87), W(0x2E, 0x07), W(0x2F, 0x0D),
                                          W(0x2E, 0xE1), R(0x2F),       W(0x2E, 0xAA)};
  EXPECT_EQ(PortSteps(), expected);
}

TEST_F(SuperIo, SettingBitsWritesTheDataPortBackWithoutANewIndex) {
  SetSioRegBits(0x07, 0x28, 0x10);
  const std::vector<PortStep> steps = PortSteps();
  // The first five steps enter the mode and choose device and register. The read, the write back
  // and the exit make eight. The index port still holds 0x28 after the read, so a second index
  // write would show up here as a ninth step.
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[5], R(0x2F));
  // Just the requested bit is checked, since the other bits come from what the register held
  // before.
  EXPECT_TRUE(steps[6].write && steps[6].port == 0x2F && (steps[6].value & 0x10) != 0);
  EXPECT_EQ(steps[7], W(0x2E, 0xAA));
}

TEST_F(SuperIo, InvalidPinsAreRejectedWithoutAPortAccess) {
  // The tens are the group and the units the pin: 28, 29 and 98 have a pin above 7, 100 and 255 a
  // group above 9.
  for (const std::uint8_t pin : {28, 29, 98, 100, 255}) {
    SCOPED_TRACE(pin);
    // Emptied for each pin, so the last line cannot be left over from the pin before.
    sim::board().debug().clear();
    OemLib::ConfigSioGpio(pin, 1, 0);
    EXPECT_EQ(OemLib::ReadSioGpioLevel(pin), 0);
    EXPECT_EQ(sim::board().debug().lines().back(), "Pin Number over 7 or Pin Group over 9.\r\n");
  }
  // The access log is not cleared inside the loop, so this covers every rejected pin at once.
  EXPECT_TRUE(PortSteps().empty());
}

TEST_F(SuperIo, ConfigurationTracesItsArguments) {
  OemLib::ConfigSioGpio(27, 0, 1);
  EXPECT_EQ(sim::board().debug().lines().front(),
            "OemLib::ConfigSioGpio, Pin = 27, InOut = 0, Level = 1.\r\n");
}

// A register write of a pin configuration: device, register and value.
struct RegisterWrite {
  std::uint8_t device;
  std::uint8_t reg;
  std::uint8_t value;
  bool operator==(const RegisterWrite &) const = default;
};

std::ostream &operator<<(std::ostream &out, const RegisterWrite &write) {
  return out << std::hex << "device " << int{write.device} << " register " << int{write.reg} << " <- "
             << int{write.value};
}

// The register writes of a pin configuration, in order.
std::vector<RegisterWrite> RegistersWritten() {
  std::vector<RegisterWrite> written;
  std::uint8_t device = 0;
  std::uint8_t reg = 0;
  std::uint32_t lastIndex = 0;
  for (const PortStep &step : PortSteps()) {
    if (!step.write) continue;
    if (step.port == 0x2E) {
      lastIndex = step.value;
      if (step.value != 0x87 && step.value != 0xAA && step.value != 0x07)
        reg = static_cast<std::uint8_t>(step.value);
    } else if (step.port == 0x2F && lastIndex == 0x07) {
      device = static_cast<std::uint8_t>(step.value);
      lastIndex = 0;
    } else if (step.port == 0x2F) {
      written.push_back({device, reg, static_cast<std::uint8_t>(step.value)});
    }
  }
  return written;
}

struct PinCase {
  const char *name;
  std::uint8_t pin;
  std::uint8_t inOut;
  std::uint8_t level;
  std::vector<RegisterWrite> before;  // the registers as the chip holds them first
  std::vector<RegisterWrite> writes;
};

std::ostream &operator<<(std::ostream &out, const PinCase &pin) { return out << pin.name; }

class PinConfigurations : public SuperIo, public testing::WithParamInterface<PinCase> {};

TEST_P(PinConfigurations, WriteModeActivateDirectionAndLevelInOrder) {
  const PinCase &pin = GetParam();
  for (const RegisterWrite &reg : pin.before) {
    sim::board().devices().super_io().set_reg(reg.device, reg.reg, reg.value);
  }
  sim::board().log().clear();
  OemLib::ConfigSioGpio(pin.pin, pin.inOut, pin.level);
  EXPECT_EQ(RegistersWritten(), pin.writes);
}

// Each register starts with the pin's bit the other way round and some of
// its other bits set, so that every write shows its bit changed and the
// others kept.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PinConfigurations,
    testing::Values(PinCase{"Pin0Input",
                            0,
                            1,
                            0,
                            {{0x0F, 0xE9, 0xFF}, {0x08, 0x30, 0x00}, {0x08, 0xE0, 0xF0}},
                            {{0x0F, 0xE9, 0xFE}, {0x08, 0x30, 0x02}, {0x08, 0xE0, 0xF1}}},
                    PinCase{"Pin27OutputHigh",
                            27,
                            0,
                            1,
                            {{0x0F, 0xE1, 0xFF}, {0x09, 0x30, 0x00}, {0x09, 0xE0, 0xFF}, {0x09, 0xE1, 0x0F}},
                            {{0x0F, 0xE1, 0x7F}, {0x09, 0x30, 0x01}, {0x09, 0xE0, 0x7F}, {0x09, 0xE1, 0x8F}}},
                    PinCase{
                        "Pin75OutputLow",
                        75,
                        0,
                        0,
                        {{0x0F, 0xE6, 0xFF}, {0x07, 0x30, 0x00}, {0x07, 0xE0, 0xFF}, {0x07, 0xE1, 0xFF}},
                        {{0x0F, 0xE6, 0xDF}, {0x07, 0x30, 0x02}, {0x07, 0xE0, 0xDF}, {0x07, 0xE1, 0xDF}}}),
    [](const testing::TestParamInfo<PinCase> &pin) { return std::string(pin.param.name); });

TEST_F(SuperIo, BankSelectKeepsTheUpperBitsOfTheBankRegister) {
  // 0x80 becomes 0x8C, so the high bit survives. 0x07 becomes 0x0C and not 0x0F, so the old bank
  // number is replaced and not merely combined with 12.
  for (const auto &[held, written] : {std::pair{0x80, 0x8C}, std::pair{0x07, 0x0C}}) {
    sim::board().devices().hardware_monitor().set_reg(0, 0x4E, static_cast<std::uint8_t>(held));
    sim::board().log().clear();
    SelectHwmBank(12);
    // The index is written again before the data write, unlike the configuration registers, where
    // one index serves both.
    const std::vector<PortStep> expected = {W(0x295, 0x4E), R(0x296), W(0x295, 0x4E), W(0x296, written)};
    EXPECT_EQ(PortSteps(), expected);
  }
}

TEST_F(SuperIo, HardwareMonitorRegistersAreReadInTheirBank) {
  // The value is put straight into the simulated bank, so the read succeeds only if the library
  // selects bank 12 first. The write below is checked the same way from the other side.
  sim::board().devices().hardware_monitor().set_reg(12, 0x2F, 0x5A);
  EXPECT_EQ(ReadHwmReg(12, 0x2F), 0x5A);
  WriteHwmReg(1, 0x1D, 0x33);
  EXPECT_EQ(sim::board().devices().hardware_monitor().reg(1, 0x1D), 0x33);
}

TEST_F(SuperIo, GpioPinsFollowTheirConfiguration) {
  // Both levels are tried, so a constant answer cannot pass.
  OemLib::ConfigSioGpio(27, 0, 1);
  EXPECT_EQ(OemLib::ReadSioGpioLevel(27), 1);
  OemLib::ConfigSioGpio(27, 0, 0);
  EXPECT_EQ(OemLib::ReadSioGpioLevel(27), 0);
}

TEST_F(SuperIo, TheGroupTableNamesTheDataRegister) {
  EXPECT_EQ(GetSioGpioGroupRegs(2).ldn, 0x09);
  EXPECT_EQ(GetSioGpioGroupRegs(2).dataReg, 0xE1);
  EXPECT_EQ(GetSioGpioGroupRegs(9).dataReg, 0xE9);
  // The lookup is a plain table access and leaves the port log empty.
  EXPECT_TRUE(PortSteps().empty());
}

}  // namespace
