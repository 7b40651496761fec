/*
 * Fills the boot-time fan bytes of two NVRAM variables from one table, whose rows pair each fan's
 * block in the first variable with its byte in the second.
 */
#include "sim/firmware/fan_setup_variables.h"

namespace sim {
namespace {

constexpr std::uint32_t kBlockSize = 24;
constexpr std::uint32_t kControlByte = 0;
constexpr std::uint32_t kLowestSpeedByte = 7;
constexpr std::uint32_t kByte = 1;

struct FanBytes {
  std::uint32_t block;
  std::uint32_t features_byte;
  std::uint8_t detected;
  std::uint8_t lowest_speed;
};

}  // namespace

void load_fan_setup(Nvram &nvram, const FanHeaderSettings &fans) {
  const FanBytes bytes[] = {
      {0, 0, fans.cpu_detected, fans.cpu_lowest_speed},
      {1, 1, fans.sys_detected, fans.sys_lowest_speed},
      {2, 3, fans.aux1_detected, fans.aux1_lowest_speed},
  };
  for (const FanBytes &fan : bytes) {
    nvram.write_field(kFanSetupVariable, fan.block * kBlockSize + kControlByte, kByte, kFanFollowDetected);
    // AUX1 is block 2, so its lowest speed goes to byte 2 * 24 + 7 = 55.
    nvram.write_field(kFanSetupVariable, fan.block * kBlockSize + kLowestSpeedByte, kByte, fan.lowest_speed);
    nvram.write_field(kFanFeaturesVariable, fan.features_byte, kByte, fan.detected);
  }
}

}  // namespace sim
