// Where the tests find settings in the stored variables: Fast Boot and the
// boot mode after power loss in the board's setup variable, the voltage
// mode byte in the overclocking settings.
#pragma once

#include <cstdint>

constexpr std::uint32_t kFastBootOffset = 1;
constexpr std::uint32_t kBootModeAfterG3Offset = 3318;
constexpr std::uint32_t kVoltageModeOffset = 279;
