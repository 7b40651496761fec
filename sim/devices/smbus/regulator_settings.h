// How the voltage regulator and the rail controller on the board's SMBus
// are set up when the board starts, and how they fail.
#pragma once

#include <cstdint>

namespace sim {

// What a rail of the regulator follows: its VID register alone, or the VID
// register moved by a signed offset.
enum class RegulatorMode { kOffset, kFixed };

// How a device on the SMBus answers its transfers.
enum class SmbusDeviceAnswer {
  kAnswers,
  kDeviceError,  // it does not acknowledge its address
  kNoAnswer,     // it holds the transfer, which never ends
};

struct RegulatorSettings {
  RegulatorMode core = RegulatorMode::kOffset;
  RegulatorMode graphics = RegulatorMode::kOffset;
  SmbusDeviceAnswer answer = SmbusDeviceAnswer::kAnswers;
};

}  // namespace sim
