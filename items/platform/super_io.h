// The Super I/O chip: its configuration space (logical devices and their
// registers), its banked hardware monitor, and GPIO pins. Every operation is
// a complete port sequence; configuration mode is entered and left around
// each single register access.
#pragma once

#include <cstdint>

void EnterSioConfig();
void ExitSioConfig();
void SelectSioDevice(std::uint8_t ldn);
std::uint8_t ReadSioReg(std::uint8_t ldn, std::uint8_t reg);
void WriteSioReg(std::uint8_t ldn, std::uint8_t reg, std::uint8_t value);
void SetSioRegBits(std::uint8_t ldn, std::uint8_t reg, std::uint8_t mask);
void ClearSioRegBits(std::uint8_t ldn, std::uint8_t reg, std::uint8_t mask);

// Selects the bank in bits 3..0 of the bank register, keeping bits 7..4.
void SelectHwmBank(std::uint8_t bank);
std::uint8_t ReadHwmReg(std::uint8_t bank, std::uint8_t reg);
void WriteHwmReg(std::uint8_t bank, std::uint8_t reg, std::uint8_t value);

struct SioGpioGroupRegs {
  std::uint8_t ldn;
  std::uint8_t dataReg;
};
// The group (0 to 9) is not checked: callers take it from their own pin tables.
SioGpioGroupRegs GetSioGpioGroupRegs(std::uint8_t group);

// A pin number's last decimal digit is its bit.
constexpr std::uint8_t kSioPinsPerGroup = 10;

namespace OemLib {
// A pin is group * 10 + bit, with group 0..9 and bit 0..7. InOut non-zero
// makes it an input; an output is driven at Level (0 or 1).
void ConfigSioGpio(std::uint8_t pin, std::uint8_t InOut, std::uint8_t Level);
// 1 when the pin's data bit is set; 0 for an invalid pin.
std::uint8_t ReadSioGpioLevel(std::uint8_t pin);
}  // namespace OemLib
