// Little-endian 32-bit words in byte buffers the library shares with the
// firmware or reads from the flash image.
#pragma once

#include <cstdint>
#include <cstring>

namespace flash {

inline std::uint32_t dword_at(const unsigned char *bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline void put_dword(unsigned char *at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace flash
