// The millisecond busy delay, and the board variant from its strap pads.
#pragma once

#include <cstdint>

constexpr std::uint8_t kUnknownBoardVariant = 0xFF;

// Spins on the tick count, without sleeping, until more than the given time has passed.
void DelayMilliseconds(std::uint32_t milliseconds);

// 0 or 1, or kUnknownBoardVariant for a strap code no board entry has.
std::uint8_t ReadBoardVariant();
