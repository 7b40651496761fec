/*
 * Turns register and pad contents into rail voltages, computed afresh on each call with no state
 * kept here. SMBus rails decode a sign-and-magnitude step byte, and the encoder beside them builds
 * that byte. GPIO rails choose between two levels.
 */
#include "sim/devices/smbus/rail_controller.h"

#include <cstdlib>

namespace sim {
namespace {

// Configuration dword bits of a pad driving its pin.
constexpr std::uint32_t kPadOutputLevel = 0x01;
constexpr std::uint32_t kPadOutputDisabled = 0x0100;

}  // namespace

SmbusRegisterFile rail_controller() { return {}; }

double rail_millivolts(const SmbusRegisterFile &controller, const SmbusRail &rail) {
  const std::uint8_t value = controller.reg(rail.reg);
  const int magnitude = value & kRailStepsMask;
  // For the DRAM rail, 0x8A is -10 steps, so 1200 - 50 = 1150 mV.
  const int steps = (value & kRailStepsLower) != 0 ? -magnitude : value;
  return rail.default_millivolts + rail.step_millivolts * steps;
}

std::uint8_t rail_steps_byte(int steps) {
  // Steps must stay within -127 to 127, since a larger positive count would set the sign bit.
  return static_cast<std::uint8_t>(steps < 0 ? kRailStepsLower | std::abs(steps) : steps);
}

double gpio_rail_millivolts(const GpioPads &pads, const GpioRail &rail) {
  const std::uint32_t config = pads.config(rail.pad);
  const bool driven_high = (config & kPadOutputDisabled) == 0 && (config & kPadOutputLevel) != 0;
  return rail.low_millivolts + (driven_high ? rail.step_millivolts : 0);
}

}  // namespace sim
