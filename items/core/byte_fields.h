// The byte and word fields of a wider value: their masks, and the bits in a byte.
#pragma once

#include <cstdint>

constexpr unsigned kBitsPerByte = 8;
constexpr std::uint32_t kByteMask = 0xFF;
constexpr std::uint32_t kWordMask = 0xFFFF;
