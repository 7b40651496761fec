// The board variant as the whole library knows it: read from the strap
// pads on first use and kept for the process. The variant also places the
// voltage regulator on the SMBus.
#pragma once

#include <cstdint>

// The last ReadBoardVariant result; kUnknownBoardVariant until it is read.
// Read it through the functions below.
extern std::uint8_t BoardVariant;

// BoardVariant, read from the pads first if it is still unknown.
std::uint8_t KnownBoardVariant();
// Reads the pads again and keeps the result.
std::uint8_t RereadBoardVariant();
// The regulator's SMBus address: 0x20 on variant 0, 0x21 otherwise.
std::uint8_t VoltageRegulatorAddress();
