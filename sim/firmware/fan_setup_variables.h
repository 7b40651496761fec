// The fan setup variables as the firmware leaves them at boot:
// "ZoviBreezoSetupData", one 24-byte block per controlled fan (CPU, SYS,
// AUX1) with the control mode in byte 0 (0: follow the detected drive) and
// the lowest-speed code in byte 7, and "ZoviFanSetupFeatures", the drive
// detected on each fan (bytes 0 CPU, 1 SYS, 3 AUX1).
#pragma once

#include "sim/devices/super_io/fan_header_settings.h"
#include "sim/firmware/nvram.h"

namespace sim {

inline const VariableName kFanSetupVariable{u"ZoviBreezoSetupData", kBoardSetupGuid};
inline const VariableName kFanFeaturesVariable{u"ZoviFanSetupFeatures", kBoardSetupGuid};

// A fan's control mode byte: follow the detected drive, PWM or DC.
constexpr std::uint8_t kFanFollowDetected = 0;
constexpr std::uint8_t kFanPwmMode = 1;
constexpr std::uint8_t kFanDcMode = 2;

// Writes the fans' bytes into the two variables, which the store already holds.
void load_fan_setup(Nvram &nvram, const FanHeaderSettings &fans);

}  // namespace sim
