// Little-endian 32-bit words read from byte buffers the library shares with
// the firmware or reads from the flash image.
#pragma once

#include <cstdint>
#include <cstring>

namespace flash {

inline std::uint32_t dword_at(const unsigned char *bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace flash
