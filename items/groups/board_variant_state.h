// The board variant as the regulator items know it: kUnknownBoardVariant
// until it has been read from the strap pads.
#pragma once

#include <cstdint>

extern std::uint8_t BoardVariant;

// BoardVariant, read from the strap pads first while it is still unknown.
std::uint8_t KnownBoardVariant();
