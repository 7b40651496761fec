// Little-endian words and text in byte buffers: table and image bytes the
// firmware builds, request records it shares with a library, and device
// registers.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sim {

constexpr unsigned kBitsPerByte = 8;

// The Word whose lowest byte is bytes[offset].
template <std::unsigned_integral Word>
Word read_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  Word value = 0;
  for (std::size_t i = 0; i < sizeof(Word); ++i)
    value |= static_cast<Word>(Word{bytes[offset + i]} << (kBitsPerByte * i));
  return value;
}

// Writes the value's bytes from bytes[offset] on, lowest first.
template <std::unsigned_integral Word>
void write_le(std::span<std::uint8_t> bytes, std::size_t offset, Word value) {
  for (std::size_t i = 0; i < sizeof(Word); ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (kBitsPerByte * i));
}

// Writes the text's bytes from bytes[offset] on.
inline void put_text(std::span<std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace sim
