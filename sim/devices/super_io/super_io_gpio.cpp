/*
 * Computes pin states on demand from the shared register store and the levels the board applies,
 * keeping only those levels itself. Each group is handled as a byte of eight pins: gpio_pins()
 * finds those working as GPIO, and the direction register splits them into inputs and outputs.
 */
#include "sim/devices/super_io/super_io_gpio.h"

#include <stdexcept>

namespace sim {
namespace {

void check(SioPin pin) {
  if (pin.group >= kSioGpioGroupCount || pin.bit >= kSioPinsPerGroup)
    throw std::out_of_range("Super I/O pins are groups 0..9, bits 0..7");
}

const SioGpioGroup &group_of(SioPin pin) {
  check(pin);
  return kSioGpioGroups[pin.group];
}

bool bit_set(std::uint8_t byte, std::uint8_t bit) { return (byte >> bit & 1) != 0; }

}  // namespace

std::uint8_t SioGpio::gpio_pins(const SioGpioGroup &group) const {
  const bool active = (registers_.read(group.device, kSioActivateRegister) & group.activate_mask) != 0;
  // A clear mode bit means GPIO, hence the inversion: mode 0xF0 gives pins 0x0F. An inactive group
  // has none.
  return active ? static_cast<std::uint8_t>(~registers_.read(kSioGpioModeDevice, group.mode_register)) : 0;
}

std::uint8_t SioGpio::input_pins(const SioGpioGroup &group) const {
  return gpio_pins(group) & registers_.read(group.device, group.direction_register);
}

std::uint8_t SioGpio::output_pins(const SioGpioGroup &group) const {
  return gpio_pins(group) &
         static_cast<std::uint8_t>(~registers_.read(group.device, group.direction_register));
}

std::uint8_t SioGpio::read(std::uint8_t device, std::uint8_t reg) const {
  std::uint8_t value = registers_.read(device, reg);
  for (std::size_t index = 0; index < kSioGpioGroupCount; ++index) {
    const SioGpioGroup &group = kSioGpioGroups[index];
    if (group.device != device || group.data_register != reg) continue;
    const std::uint8_t inputs = input_pins(group);
    // Only input bits are replaced: a stored 0x0F with inputs 0x03 and board levels 0xFE reads
    // 0x0E.
    value = static_cast<std::uint8_t>((value & ~inputs) | (external_[index] & inputs));
  }
  return value;
}

// The level is stored even for an output pin, and shows once the pin becomes an input.
void SioGpio::set_external_level(SioPin pin, bool high) {
  check(pin);
  const auto mask = static_cast<std::uint8_t>(1u << pin.bit);
  external_[pin.group] =
      static_cast<std::uint8_t>(high ? external_[pin.group] | mask : external_[pin.group] & ~mask);
}

bool SioGpio::is_output(SioPin pin) const { return bit_set(output_pins(group_of(pin)), pin.bit); }

bool SioGpio::level(SioPin pin) const {
  const SioGpioGroup &group = group_of(pin);
  if (is_output(pin)) return bit_set(registers_.read(group.device, group.data_register), pin.bit);
  // Pins left to another function land here too, so they report the board's level.
  return bit_set(external_[pin.group], pin.bit);
}

}  // namespace sim
