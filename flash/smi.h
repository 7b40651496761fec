// Software SMIs: a byte written to the SMI command port with the register
// values the firmware's handler reads.
#pragma once

#include <cstdint>

#include "contract/driver.h"

namespace flash {

constexpr std::uint16_t kSmiCommandPort = 0xB2;
constexpr std::uint8_t kSmiWidth = 1;
constexpr unsigned kSmiRegisterCount = 7;

struct SmiRegisters {
  std::uint32_t values[kSmiRegisterCount];
};

inline void raise_smi(std::uint8_t command, const SmiRegisters &registers) {
  SetPortValReg(kSmiCommandPort, command, kSmiWidth, registers.values);
}

// POST codes (port 0x80), the byte before each erase or write (port 0xE0)
// and CMOS writes go out as plain byte writes.
constexpr std::uint16_t kPostCodePort = 0x80;
constexpr std::uint16_t kFlashSignalPort = 0xE0;
constexpr std::uint16_t kCmosIndexPort = 0x70;
constexpr std::uint16_t kCmosDataPort = 0x71;

inline void write_port_byte(std::uint16_t port, std::uint8_t value) { SetPortVal(port, value, 1); }
inline void post_code(std::uint8_t code) { write_port_byte(kPostCodePort, code); }
inline void write_cmos(std::uint8_t index, std::uint8_t value) {
  write_port_byte(kCmosIndexPort, index);
  write_port_byte(kCmosDataPort, value);
}

}  // namespace flash
