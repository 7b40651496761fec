/*
 * Reaches the Super I/O chip through two index/data port pairs. A configuration register access
 * enters configuration mode, selects a logical device, sets the index, moves the data and leaves
 * the mode again; the hardware monitor has its own ports and needs only a bank. The GPIO calls are
 * built on the register calls and use SioGpioGroupTable to find a pin's registers. Index, device
 * and bank are state held in the chip and nothing here locks them, so callers must keep two
 * sequences from mixing.
 */
#include "items/platform/super_io.h"

#include "items/core/trace.h"
#include "items/platform/port_io.h"

namespace {

constexpr std::uint16_t kConfigIndexPort = 0x2E;
constexpr std::uint16_t kConfigDataPort = 0x2F;
constexpr std::uint8_t kEntryKey = 0x87;
constexpr std::uint8_t kExitKey = 0xAA;
constexpr std::uint8_t kDeviceSelectRegister = 0x07;
constexpr std::uint8_t kActivateRegister = 0x30;

constexpr std::uint16_t kHwmIndexPort = 0x295;
constexpr std::uint16_t kHwmDataPort = 0x296;
constexpr std::uint8_t kHwmBankRegister = 0x4E;
constexpr std::uint8_t kHwmBankMask = 0x0F;
constexpr std::uint8_t kHwmKeptBits = static_cast<std::uint8_t>(~kHwmBankMask);

constexpr std::uint8_t kGpioModeDevice = 0x0F;
constexpr std::uint8_t kPinsPerGroup = 10;  // a pin number's last decimal digit is its bit
constexpr std::uint8_t kHighestBit = 7;
constexpr std::uint8_t kHighestGroup = 9;
constexpr std::uint8_t kDirectionInput = 1;
constexpr std::uint8_t kDirectionOutput = 0;

// Where one group of eight pins is controlled. The mode register belongs to kGpioModeDevice, the
// other registers to the device in ldn.
struct SioGpioGroup {
  std::uint8_t modeReg;  // register of the GPIO mode device
  std::uint8_t ldn;
  std::uint8_t activateMask;
  std::uint8_t dirReg;  // kDirectionInput or kDirectionOutput per bit
  std::uint8_t dataReg;
};

// Indexed by group. Pin 35 is group 3, bit 5: mode register 0xE2, device 0x09, direction register
// 0xE4 and data register 0xE5.
constexpr SioGpioGroup SioGpioGroupTable[] = {
    {0xE9, 0x08, 0x02, 0xE0, 0xE1}, {0xE0, 0x08, 0x80, 0xF0, 0xF1}, {0xE1, 0x09, 0x01, 0xE0, 0xE1},
    {0xE2, 0x09, 0x02, 0xE4, 0xE5}, {0xE3, 0x09, 0x04, 0xF0, 0xF1}, {0xE4, 0x09, 0x08, 0xF4, 0xF5},
    {0xE5, 0x07, 0x01, 0xF4, 0xF5}, {0xE6, 0x07, 0x02, 0xE0, 0xE1}, {0xE7, 0x07, 0x04, 0xE4, 0xE5},
    {0xEA, 0x07, 0x08, 0xE8, 0xE9},
};

// Leaves configuration mode open with the index on reg, so the data port can be used next; the
// caller must finish with ExitSioConfig.
void SelectRegister(std::uint8_t ldn, std::uint8_t reg) {
  EnterSioConfig();
  SelectSioDevice(ldn);
  WritePortByte(kConfigIndexPort, reg);
}

void UpdateSioRegBit(std::uint8_t ldn, std::uint8_t reg, std::uint8_t bit, std::uint8_t value) {
  const std::uint8_t current = ReadSioReg(ldn, reg);
  // Only the lowest bit of value counts. With current 0xF0, bit 2 and value 1, the register
  // becomes 0xF4.
  WriteSioReg(ldn, reg, static_cast<std::uint8_t>((current & ~(1u << bit)) | ((value & 1u) << bit)));
}

// Splits a pin into its group and bit; false (and the range trace) for an invalid pin.
bool SplitPin(std::uint8_t pin, std::uint8_t *group, std::uint8_t *bit) {
  *group = pin / kPinsPerGroup;
  *bit = pin % kPinsPerGroup;
  // The decimal split leaves gaps: pins 38 and 39 give bits 8 and 9 and are refused, as is pin
  // 100, which gives group 10. Callers may index the table only after a true result.
  if (*bit > kHighestBit || *group > kHighestGroup) {
    Trace("Pin Number over 7 or Pin Group over 9.\n");
    return false;
  }
  return true;
}

}  // namespace

// The key has to be written twice in a row to open configuration mode.
void EnterSioConfig() {
  WritePortByte(kConfigIndexPort, kEntryKey);
  WritePortByte(kConfigIndexPort, kEntryKey);
}

void ExitSioConfig() { WritePortByte(kConfigIndexPort, kExitKey); }

// Works only in configuration mode, between EnterSioConfig and ExitSioConfig.
void SelectSioDevice(std::uint8_t ldn) {
  WritePortByte(kConfigIndexPort, kDeviceSelectRegister);
  WritePortByte(kConfigDataPort, ldn);
}

std::uint8_t ReadSioReg(std::uint8_t ldn, std::uint8_t reg) {
  SelectRegister(ldn, reg);
  const std::uint8_t value = ReadPortByte(kConfigDataPort);
  ExitSioConfig();
  return value;
}

void WriteSioReg(std::uint8_t ldn, std::uint8_t reg, std::uint8_t value) {
  SelectRegister(ldn, reg);
  WritePortByte(kConfigDataPort, value);
  ExitSioConfig();
}

// Reads and writes within one configuration session; the index stays on reg, so it is not set
// again between the two.
void SetSioRegBits(std::uint8_t ldn, std::uint8_t reg, std::uint8_t mask) {
  SelectRegister(ldn, reg);
  WritePortByte(kConfigDataPort, ReadPortByte(kConfigDataPort) | mask);
  ExitSioConfig();
}

void ClearSioRegBits(std::uint8_t ldn, std::uint8_t reg, std::uint8_t mask) {
  SelectRegister(ldn, reg);
  WritePortByte(kConfigDataPort, static_cast<std::uint8_t>(ReadPortByte(kConfigDataPort) & ~mask));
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

// Sets a pin up in order: its mode bit is cleared, its group activated, its direction set and, for
// an output, its level written. An invalid pin is traced and changes nothing.
void OemLib::ConfigSioGpio(std::uint8_t pin, std::uint8_t InOut, std::uint8_t Level) {
  Trace("OemLib::ConfigSioGpio, Pin = %d, InOut = %d, Level = %d.\n", pin, InOut, Level);
  std::uint8_t group = 0;
  std::uint8_t bit = 0;
  if (!SplitPin(pin, &group, &bit)) {
    return;
  }
  const SioGpioGroup &row = SioGpioGroupTable[group];
  const std::uint8_t mode = ReadSioReg(kGpioModeDevice, row.modeReg);
  WriteSioReg(kGpioModeDevice, row.modeReg, static_cast<std::uint8_t>(mode & ~(1u << bit)));
  // Several groups share a device, such as groups 6 to 9 on device 0x07 with masks 0x01 to 0x08,
  // so the mask is added to keep the others active.
  WriteSioReg(row.ldn, kActivateRegister, ReadSioReg(row.ldn, kActivateRegister) | row.activateMask);
  // Any non-zero InOut is turned into 1 here, since UpdateSioRegBit would take a 2 as 0. An
  // input's data bit is left alone.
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
