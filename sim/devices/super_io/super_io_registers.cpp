#include "sim/devices/super_io/super_io_registers.h"

#include "sim/devices/super_io/super_io_gpio.h"

namespace sim {
namespace {

constexpr std::uint8_t kUnknownDeviceValue = 0xFF;

// Global registers with a non-zero power-on value.
constexpr std::uint8_t kPowerDownRegister = 0x22;  // every function powered
constexpr std::uint8_t kPowerDownDefault = 0xFF;
constexpr std::uint8_t kFanControlRegister =
    0x28;  // bit 4 set at rest; fan software clears it while it writes
constexpr std::uint8_t kFanControlDefault = 0x10;
constexpr std::uint8_t kPinSelectRegister = 0x2C;  // pin functions; bit 3 the AUX1 fan pin
constexpr std::uint8_t kPinSelectDefault = 0x08;

// Every GPIO pin starts on its other function, and as an input.
constexpr std::uint8_t kAlternateFunctions = 0xFF;
constexpr std::uint8_t kAllInputs = 0xFF;

}  // namespace

SioRegisters::SioRegisters() {
  for (std::uint8_t device : kSioDevices) devices_[device] = {};
  global_[kSioChipIdHighRegister] = kSioChipIdHigh;
  global_[kSioChipIdLowRegister] = kSioChipIdLow;
  global_[kPowerDownRegister] = kPowerDownDefault;
  global_[kFanControlRegister] = kFanControlDefault;
  global_[kPinSelectRegister] = kPinSelectDefault;
  for (const SioGpioGroup &group : kSioGpioGroups) {
    devices_[kSioGpioModeDevice][group.mode_register] = kAlternateFunctions;
    devices_[group.device][group.direction_register] = kAllInputs;
  }
}

std::uint8_t SioRegisters::read(std::uint8_t device, std::uint8_t reg) const {
  if (reg < kSioFirstDeviceRegister) return global_[reg];
  auto file = devices_.find(device);
  return file == devices_.end() ? kUnknownDeviceValue : file->second[reg];
}

void SioRegisters::write(std::uint8_t device, std::uint8_t reg, std::uint8_t value) {
  if (reg == kSioChipIdHighRegister || reg == kSioChipIdLowRegister) return;
  if (reg < kSioFirstDeviceRegister) {
    global_[reg] = value;
    return;
  }
  if (auto file = devices_.find(device); file != devices_.end()) file->second[reg] = value;
}

}  // namespace sim
