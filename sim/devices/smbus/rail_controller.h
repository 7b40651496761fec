// The controller of the auxiliary rails at SMBus address 0x10. Each rail
// has one byte register holding its distance from the rail's default
// level in steps, sign and magnitude: bit 7 set lowers the rail by the
// steps in bits 6..0, clear raises it by the whole byte. The rails power
// up at their defaults (register 0). Its other registers are storage.
//
// The four GPIO-switched rails sit on PCH pads: a pad that drives its pin
// high raises its rail by one step; any other pad leaves it at its low level.
#pragma once

#include <array>
#include <cstdint>

#include "sim/chipset/gpio_pads.h"
#include "sim/chipset/smbus_register_file.h"

namespace sim {

constexpr std::uint8_t kRailControllerAddress = 0x10;

struct SmbusRail {
  std::uint8_t reg;
  double default_millivolts;
  double step_millivolts;
};

constexpr SmbusRail kCpuInputRail{0x01, 1800, 10};
constexpr SmbusRail kPllTerminationRail{0x02, 1050, 10};
constexpr SmbusRail kDramRail{0x03, 1200, 5};

struct GpioRail {
  GpioPadId pad;
  double low_millivolts;
  double step_millivolts;
};

constexpr GpioRail kCpuSmallRail{{0x00, 0x14}, 1800, 100};
constexpr GpioRail kPchCoreRail{{0x00, 0x13}, 820, 100};
constexpr GpioRail kPch105PrimaryRail{{0x00, 0x15}, 1050, 100};
constexpr GpioRail kPch18PrimaryRail{{0x11, 0x15}, 1800, 100};
constexpr std::array<GpioRail, 4> kGpioRails{kCpuSmallRail, kPchCoreRail, kPch105PrimaryRail,
                                             kPch18PrimaryRail};

constexpr std::uint8_t kRailStepsLower = 0x80;
constexpr std::uint8_t kRailStepsMask = 0x7F;

SmbusRegisterFile rail_controller();
// The rail's output in millivolts, from its register.
double rail_millivolts(const SmbusRegisterFile &controller, const SmbusRail &rail);
// The register byte that puts the rail `steps` from its default.
std::uint8_t rail_steps_byte(int steps);
// The GPIO rail's output, from its pad: high when the pad drives its pin high.
double gpio_rail_millivolts(const GpioPads &pads, const GpioRail &rail);

}  // namespace sim
