// The board variant, from its strap pads.
#pragma once

#include <cstdint>

constexpr std::uint8_t kUnknownBoardVariant = 0xFF;

// 0 or 1, or kUnknownBoardVariant for a strap code no board entry has.
std::uint8_t ReadBoardVariant();
