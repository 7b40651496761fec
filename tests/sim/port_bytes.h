// Single-byte port accesses through the driver functions, as the board's
// software makes them.
#pragma once

#include <cstdint>

#include "contract/driver.h"

namespace sim_test {

inline void out_byte(std::uint16_t port, std::uint8_t value) { SetPortVal(port, value, 1); }

inline std::uint8_t in_byte(std::uint16_t port) {
  std::uint32_t value = 0;
  GetPortVal(port, &value, 1);
  return static_cast<std::uint8_t>(value);
}

}  // namespace sim_test
