// Little-endian words in byte buffers: table and image bytes the firmware
// builds, request records it shares with a library, and device registers.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

// The Word whose lowest byte is bytes[offset].
template <std::unsigned_integral Word>
Word read_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  Word value = 0;
  for (std::size_t i = 0; i < sizeof(Word); ++i)
    value |= static_cast<Word>(Word{bytes[offset + i]} << (8 * i));
  return value;
}

// Writes the value's bytes from bytes[offset] on, lowest first.
template <std::unsigned_integral Word>
void write_le(std::span<std::uint8_t> bytes, std::size_t offset, Word value) {
  for (std::size_t i = 0; i < sizeof(Word); ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace sim
