// How the voltage regulator and the rail controller on the board's SMBus
// are set up when the board starts, and how they fail.
#pragma once

#include <cstdint>

#include "sim/chipset/smbus_register_file.h"

namespace sim {

// What a rail of the regulator follows: its VID register alone, or the VID
// register moved by a signed offset.
enum class RegulatorMode { kOffset, kFixed };

struct RegulatorSettings {
  RegulatorMode core = RegulatorMode::kOffset;
  RegulatorMode graphics = RegulatorMode::kOffset;
  SmbusDeviceAnswer answer = SmbusDeviceAnswer::kAnswers;
};

}  // namespace sim
