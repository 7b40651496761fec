#include "items/platform/super_io.h"

#include "items/core/trace.h"
#include "items/platform/port_io.h"
#include "items/platform/super_io_registers.h"

namespace {

constexpr std::uint8_t kHwmKeptBits = static_cast<std::uint8_t>(~kHwmBankMask);

constexpr std::uint8_t kHighestBit = 7;
constexpr std::uint8_t kHighestGroup = 9;
constexpr std::uint8_t kDirectionInput = 1;
constexpr std::uint8_t kDirectionOutput = 0;

void SelectRegister(std::uint8_t ldn, std::uint8_t reg) {
  EnterSioConfig();
  SelectSioDevice(ldn);
  WritePortByte(kSioConfigIndexPort, reg);
}

void UpdateSioRegBit(std::uint8_t ldn, std::uint8_t reg, std::uint8_t bit, std::uint8_t value) {
  const std::uint8_t current = ReadSioReg(ldn, reg);
  // Only the lowest bit of value counts. With current 0xF0, bit 2 and value 1, the register
  // becomes 0xF4.
  WriteSioReg(ldn, reg, static_cast<std::uint8_t>((current & ~(1u << bit)) | ((value & 1u) << bit)));
}

// Splits a pin into its group and bit; false (and the range trace) for an invalid pin.
bool SplitPin(std::uint8_t pin, std::uint8_t *group, std::uint8_t *bit) {
  *group = pin / kSioPinsPerGroup;
  *bit = pin % kSioPinsPerGroup;
  if (*bit > kHighestBit || *group > kHighestGroup) {
    Trace("Pin Number over 7 or Pin Group over 9.\n");
    return false;
  }
  return true;
}

}  // namespace

void EnterSioConfig() {
  WritePortByte(kSioConfigIndexPort, kSioEntryKey);
  WritePortByte(kSioConfigIndexPort, kSioEntryKey);
}

void ExitSioConfig() { WritePortByte(kSioConfigIndexPort, kSioExitKey); }

void SelectSioDevice(std::uint8_t ldn) {
  WritePortByte(kSioConfigIndexPort, kSioDeviceSelectRegister);
  WritePortByte(kSioConfigDataPort, ldn);
}

std::uint8_t ReadSioReg(std::uint8_t ldn, std::uint8_t reg) {
  SelectRegister(ldn, reg);
  const std::uint8_t value = ReadPortByte(kSioConfigDataPort);
  ExitSioConfig();
  return value;
}

void WriteSioReg(std::uint8_t ldn, std::uint8_t reg, std::uint8_t value) {
  SelectRegister(ldn, reg);
  WritePortByte(kSioConfigDataPort, value);
  ExitSioConfig();
}

void SetSioRegBits(std::uint8_t ldn, std::uint8_t reg, std::uint8_t mask) {
  SelectRegister(ldn, reg);
  WritePortByte(kSioConfigDataPort, ReadPortByte(kSioConfigDataPort) | mask);
  ExitSioConfig();
}

void ClearSioRegBits(std::uint8_t ldn, std::uint8_t reg, std::uint8_t mask) {
  SelectRegister(ldn, reg);
  WritePortByte(kSioConfigDataPort, static_cast<std::uint8_t>(ReadPortByte(kSioConfigDataPort) & ~mask));
  ExitSioConfig();
}

// The bank stays selected afterwards, so the register calls below select theirs anew each time.
// With 0x80 in the register, bank 2 writes 0x82.
void SelectHwmBank(std::uint8_t bank) {
  WritePortByte(kHwmIndexPort, kHwmBankRegister);
  const std::uint8_t current = ReadPortByte(kHwmDataPort);
  WritePortByte(kHwmIndexPort, kHwmBankRegister);
  WritePortByte(kHwmDataPort, static_cast<std::uint8_t>((current & kHwmKeptBits) | (bank & kHwmBankMask)));
}

std::uint8_t ReadHwmReg(std::uint8_t bank, std::uint8_t reg) {
  SelectHwmBank(bank);
  WritePortByte(kHwmIndexPort, reg);
  return ReadPortByte(kHwmDataPort);
}

void WriteHwmReg(std::uint8_t bank, std::uint8_t reg, std::uint8_t value) {
  SelectHwmBank(bank);
  WritePortByte(kHwmIndexPort, reg);
  WritePortByte(kHwmDataPort, value);
}

SioGpioGroupRegs GetSioGpioGroupRegs(std::uint8_t group) {
  return {SioGpioGroupTable[group].ldn, SioGpioGroupTable[group].dataReg};
}

void OemLib::ConfigSioGpio(std::uint8_t pin, std::uint8_t InOut, std::uint8_t Level) {
  Trace("OemLib::ConfigSioGpio, Pin = %d, InOut = %d, Level = %d.\n", pin, InOut, Level);
  std::uint8_t group = 0;
  std::uint8_t bit = 0;
  if (!SplitPin(pin, &group, &bit)) {
    return;
  }
  const SioGpioGroup &row = SioGpioGroupTable[group];
  const std::uint8_t mode = ReadSioReg(kSioGpioModeDevice, row.modeReg);
  WriteSioReg(kSioGpioModeDevice, row.modeReg, static_cast<std::uint8_t>(mode & ~(1u << bit)));
  WriteSioReg(row.ldn, kSioActivateRegister, ReadSioReg(row.ldn, kSioActivateRegister) | row.activateMask);
  if (InOut != 0) {
    UpdateSioRegBit(row.ldn, row.dirReg, bit, kDirectionInput);
    return;
  }
  UpdateSioRegBit(row.ldn, row.dirReg, bit, kDirectionOutput);
  UpdateSioRegBit(row.ldn, row.dataReg, bit, Level);
}

std::uint8_t OemLib::ReadSioGpioLevel(std::uint8_t pin) {
  Trace("OemLib::ReadSioGpioLevel, Pin = %d.\n", pin);
  std::uint8_t group = 0;
  std::uint8_t bit = 0;
  if (!SplitPin(pin, &group, &bit)) {
    return 0;
  }
  const SioGpioGroup &row = SioGpioGroupTable[group];
  // With 0x20 in the data register, bit 5 gives 1. The pin's direction and mode are not touched.
  return (ReadSioReg(row.ldn, row.dataReg) >> bit) & 1;
}
