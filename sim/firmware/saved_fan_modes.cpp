#include "sim/firmware/saved_fan_modes.h"

#include <optional>
#include <vector>

#include "sim/devices/super_io/fan_header_settings.h"
#include "sim/devices/super_io/fan_headers.h"
#include "sim/devices/super_io/super_io_gpio.h"
#include "sim/firmware/fan_setup_variables.h"

namespace sim {
namespace {

constexpr unsigned kPinsPerDecade = 10;
constexpr bool kPinInput = true;
constexpr bool kPinOutput = false;

std::optional<std::uint8_t> detected_drive(const Nvram &nvram, std::size_t offset) {
  const std::optional<std::vector<std::uint8_t>> features = nvram.bytes(kFanFeaturesVariable);
  if (!features || features->size() <= offset) return std::nullopt;
  return (*features)[offset];
}

void update_bit(SuperIo &super_io, std::uint8_t device, std::uint8_t reg, std::uint8_t mask, bool set) {
  const std::uint8_t value = super_io.reg(device, reg);
  super_io.set_reg(device, reg, static_cast<std::uint8_t>(set ? value | mask : value & ~mask));
}

// The pin becomes a GPIO of the given direction; an output drives `high`.
void configure_pin(SuperIo &super_io, std::uint8_t pin, bool input, bool high) {
  const SioGpioGroup &group = kSioGpioGroups.at(pin / kPinsPerDecade);
  const auto bit = static_cast<std::uint8_t>(1u << (pin % kPinsPerDecade));
  update_bit(super_io, kSioGpioModeDevice, group.mode_register, bit, false);
  update_bit(super_io, group.device, kSioActivateRegister, group.activate_mask, true);
  update_bit(super_io, group.device, group.direction_register, bit, input);
  if (!input) update_bit(super_io, group.device, group.data_register, bit, high);
}

}  // namespace

void apply_saved_fan_mode(const SavedFanMode &saved, std::span<const std::uint8_t> stored, const Nvram &nvram,
                          SuperIo &super_io) {
  std::uint8_t mode = stored[0];
  if (mode == kFanFollowDetected) {
    const std::optional<std::uint8_t> detected = detected_drive(nvram, saved.detected_offset);
    mode = detected == kFanDetectedPwm ? kFanPwmMode : kFanDcMode;
  }
  if (mode != kFanPwmMode && mode != kFanDcMode) return;
  update_bit(super_io, kFanSwitchDevice, kFanLowSpeedRegister, saved.low_speed_bit, false);
  if (saved.takes_pins_from_other_function)
    update_bit(super_io, kFanSwitchDevice, kFanPinSelectRegister, kAux1FanPinSelect, false);
  if (mode == kFanPwmMode) {
    configure_pin(super_io, saved.mode_pin, kPinOutput, true);
    configure_pin(super_io, saved.switch_pin, kPinInput, false);
  } else {
    configure_pin(super_io, saved.mode_pin, kPinOutput, false);
    configure_pin(super_io, saved.switch_pin, kPinOutput, false);
  }
}

}  // namespace sim
