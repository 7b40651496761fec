// The Super I/O chip's GPIO pins: ten groups of eight. A pin works as a GPIO
// when its bit in the group's mode register (logical device 0x0F) is clear
// and the group's bits are set in the activate register 0x30 of the group's
// logical device. Such a pin follows its bit in the group's direction
// register (1 input, 0 output): an output drives the level of its data
// bit, and the data bit of an input reads the level the board puts on the
// pin. Any other pin is left to its other function, and its data bit reads
// back as written.
#pragma once

#include <array>
#include <cstdint>

#include "sim/devices/super_io/super_io_registers.h"

namespace sim {

constexpr std::uint8_t kSioGpioModeDevice = 0x0F;
constexpr std::size_t kSioGpioGroupCount = 10;
constexpr unsigned kSioPinsPerGroup = 8;

struct SioGpioGroup {
  std::uint8_t mode_register;  // of device 0x0F
  std::uint8_t device;
  std::uint8_t activate_mask;  // in the device's register 0x30
  std::uint8_t direction_register;
  std::uint8_t data_register;
};

inline constexpr std::array<SioGpioGroup, kSioGpioGroupCount> kSioGpioGroups{{
    {0xE9, 0x08, 0x02, 0xE0, 0xE1},
    {0xE0, 0x08, 0x80, 0xF0, 0xF1},
    {0xE1, 0x09, 0x01, 0xE0, 0xE1},
    {0xE2, 0x09, 0x02, 0xE4, 0xE5},
    {0xE3, 0x09, 0x04, 0xF0, 0xF1},
    {0xE4, 0x09, 0x08, 0xF4, 0xF5},
    {0xE5, 0x07, 0x01, 0xF4, 0xF5},
    {0xE6, 0x07, 0x02, 0xE0, 0xE1},
    {0xE7, 0x07, 0x04, 0xE4, 0xE5},
    {0xEA, 0x07, 0x08, 0xE8, 0xE9},
}};

// Pin `bit` (0..7) of group `group` (0..9).
struct SioPin {
  std::uint8_t group = 0;
  std::uint8_t bit = 0;
};

class SioGpio {
 public:
  // Every pin starts pulled high.
  explicit SioGpio(const SioRegisters &registers) : registers_(registers) { external_.fill(0xFF); }

  // The byte software reads from a register of a logical device.
  std::uint8_t read(std::uint8_t device, std::uint8_t reg) const;

  // The level the board puts on the pin; an output pin drives its own.
  void set_external_level(SioPin pin, bool high);
  // The level on the pin.
  bool level(SioPin pin) const;
  bool is_output(SioPin pin) const;

 private:
  // The group's pins that work as GPIO inputs and outputs, one bit each.
  std::uint8_t gpio_pins(const SioGpioGroup &group) const;
  std::uint8_t input_pins(const SioGpioGroup &group) const;
  std::uint8_t output_pins(const SioGpioGroup &group) const;

  const SioRegisters &registers_;
  std::array<std::uint8_t, kSioGpioGroupCount> external_{};  // one bit per pin
};

}  // namespace sim
