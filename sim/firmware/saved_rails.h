// The rail voltages the firmware keeps in its overclocking settings
// ("VARSTORE_OCMR_SETTINGS_NAME"): one 16-bit little-endian word per rail
// holding the index chosen in the firmware's setup + 1, or 0 for none. An
// index counts the rail's steps from the setup's lowest voltage. At boot
// the firmware programs each chosen rail:
//   - a rail of the controller at 0x10: its register gets the distance
//     from the rail's default level in the controller's sign-and-magnitude
//     steps, as the item library writes it; a distance beyond a byte is
//     left out;
//   - a GPIO-switched rail: an odd index drives its pad high, an even one
//     makes the pad an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/chipset/gpio_pads.h"
#include "sim/chipset/smbus_register_file.h"
#include "sim/devices/smbus/rail_controller.h"

namespace sim {

constexpr std::size_t kSavedRailSize = 2;

struct SavedSmbusRail {
  std::size_t offset;
  SmbusRail rail;
  double setup_lowest_millivolts;
};

inline constexpr SavedSmbusRail kSavedCpuInputRail{315, kCpuInputRail, 1500};
inline constexpr SavedSmbusRail kSavedPllTerminationRail{327, kPllTerminationRail, 800};
inline constexpr SavedSmbusRail kSavedDramRail{335, kDramRail, 1000};

struct SavedGpioRail {
  std::size_t offset;
  GpioRail rail;
};

inline constexpr SavedGpioRail kSavedCpuSmallRail{325, kCpuSmallRail};
inline constexpr SavedGpioRail kSavedPch105PrimaryRail{452, kPch105PrimaryRail};
inline constexpr SavedGpioRail kSavedPchCoreRail{454, kPchCoreRail};
inline constexpr SavedGpioRail kSavedPch18PrimaryRail{456, kPch18PrimaryRail};

// Each programs its rail from the rail's stored word.
void apply_saved_rail(const SavedSmbusRail &saved, std::span<const std::uint8_t> stored,
                      SmbusRegisterFile &controller);
void apply_saved_rail(const SavedGpioRail &saved, std::span<const std::uint8_t> stored, GpioPads &pads);

}  // namespace sim
