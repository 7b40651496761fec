// Software's side of the Super I/O chip's configuration space, for the
// board's tests: the index and data ports, the entry and exit keys, and
// register accesses of a logical device through them.
#pragma once

#include <cstdint>

#include "port_bytes.h"

namespace sim_test {

constexpr std::uint16_t kIndex = 0x2E;
constexpr std::uint16_t kData = 0x2F;
constexpr std::uint8_t kKey = 0x87;
constexpr std::uint8_t kExit = 0xAA;
constexpr std::uint8_t kSelect = 0x07;
constexpr std::uint8_t kActivate = 0x30;

inline void enter() {
  out_byte(kIndex, kKey);
  out_byte(kIndex, kKey);
}

inline void leave() { out_byte(kIndex, kExit); }

// One register access inside configuration mode, the chip left as found.
inline std::uint8_t select_and_read(std::uint8_t device, std::uint8_t reg) {
  out_byte(kIndex, kSelect);
  out_byte(kData, device);
  out_byte(kIndex, reg);
  return in_byte(kData);
}

inline void select_and_write(std::uint8_t device, std::uint8_t reg, std::uint8_t value) {
  out_byte(kIndex, kSelect);
  out_byte(kData, device);
  out_byte(kIndex, reg);
  out_byte(kData, value);
}

// A whole access: entry key, the access, exit key.
inline std::uint8_t read_reg(std::uint8_t device, std::uint8_t reg) {
  enter();
  const std::uint8_t value = select_and_read(device, reg);
  leave();
  return value;
}

inline void write_reg(std::uint8_t device, std::uint8_t reg, std::uint8_t value) {
  enter();
  select_and_write(device, reg, value);
  leave();
}

}  // namespace sim_test
