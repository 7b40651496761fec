// The fan control modes the firmware keeps in "ZoviBreezoSetupData" (byte
// 0 of each fan's block: 0 follows the drive detected on the header, which
// "ZoviFanSetupFeatures" holds; 1 PWM; 2 DC) and programs at boot on the
// headers that have drive pins, SYS and AUX1: the header's low-speed bit is
// cleared (and the AUX1 pins taken from their other function), then PWM
// makes the mode pin a GPIO output driving high and the switch pin a GPIO
// input, DC makes both GPIO outputs driving low. A mode byte above 2 leaves
// the header as it is. The CPU header has no drive pins: its mode byte
// programs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/devices/super_io/super_io.h"
#include "sim/firmware/nvram.h"

namespace sim {

struct SavedFanMode {
  std::size_t setup_offset;     // the mode byte in "ZoviBreezoSetupData"
  std::size_t detected_offset;  // the detected drive in "ZoviFanSetupFeatures"
  std::uint8_t mode_pin;        // Super I/O pin numbers: group x 10 + bit
  std::uint8_t switch_pin;
  std::uint8_t low_speed_bit;  // in register 0xE1 of logical device 0x0D
  bool takes_pins_from_other_function;
};

inline constexpr SavedFanMode kSavedSysFanMode{24, 1, 50, 52, 0x01, false};
inline constexpr SavedFanMode kSavedAux1FanMode{48, 3, 26, 27, 0x08, true};

void apply_saved_fan_mode(const SavedFanMode &saved, std::span<const std::uint8_t> stored, const Nvram &nvram,
                          SuperIo &super_io);

}  // namespace sim
