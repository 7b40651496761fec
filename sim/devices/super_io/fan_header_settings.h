// The fans on the board's controlled headers, as the firmware finds them.
#pragma once

#include <cstdint>

namespace sim {

// The drive a fan was detected with, as "ZoviFanSetupFeatures" holds it.
constexpr std::uint8_t kFanDetectedPwm = 1;
constexpr std::uint8_t kFanDetectedDc = 2;

struct FanHeaderSettings {
  // The drive the firmware detected on each header at boot.
  std::uint8_t cpu_detected = kFanDetectedPwm;
  std::uint8_t sys_detected = kFanDetectedPwm;
  std::uint8_t aux1_detected = kFanDetectedPwm;
  // The lowest-speed codes of the fan setup variable: 0 none, else (code + 1) x 100 RPM.
  std::uint8_t cpu_lowest_speed = 3;
  std::uint8_t sys_lowest_speed = 1;
  std::uint8_t aux1_lowest_speed = 1;
};

}  // namespace sim
