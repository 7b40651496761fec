// The rail controller on the SMBus at 0x10, which feeds the auxiliary rails:
// one register per rail, holding the steps from the rail's default in sign
// and magnitude (bit 7 set for steps below it).
#pragma once

#include <cstdint>

// The controller's address in its 8-bit form, which the items keep.
constexpr std::uint8_t kRailControllerWriteAddress = 0x20;

constexpr std::uint8_t kCpuInputRailRegister = 0x01;
constexpr std::uint8_t kPllTerminationRailRegister = 0x02;
constexpr std::uint8_t kDramRailRegister = 0x03;

constexpr std::uint8_t kRailStepsLower = 0x80;
constexpr std::uint8_t kRailStepsMagnitude = 0x7F;
