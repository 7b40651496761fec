#include "sim/devices/smbus_devices.h"

#include <stdexcept>

namespace sim {
namespace {

struct RegisterValue {
  std::uint8_t reg;
  std::uint8_t value;
};

// Both regulators power up in offset mode with no offset on the core and
// graphics rails, the VID registers at 1.200 V (core) and 1.100 V
// (graphics), and load-line calibration at its middle level.
constexpr RegisterValue kVariant0Regulator[] = {
    {0x14, 0xBF},                // core VID
    {0x32, 0xAB},                // graphics VID
    {0x0D, 0x88},                // core load line
    {0x0E, 0x88}, {0x2E, 0x88},  // graphics load line
};
constexpr RegisterValue kVariant1Regulator[] = {
    {0x25, 0xBF},  // core VID
    {0x45, 0xAB},  // graphics VID
    {0x22, 0x04},  // core load line, bits 2..0
    {0x42, 0x04},  // graphics load line, bits 2..0
};

SmbusRegisterFile register_file(std::span<const RegisterValue> values) {
  SmbusRegisterFile file;
  for (const RegisterValue &value : values) file.set_reg(value.reg, value.value);
  return file;
}

}  // namespace

void SmbusRegisterFile::write_byte(std::uint8_t command, std::uint8_t value) {
  pointer_ = command;
  registers_[command] = value;
}

std::uint8_t SmbusRegisterFile::read_byte(std::uint8_t command) {
  pointer_ = command;
  return registers_[command];
}

std::vector<std::uint8_t> SmbusRegisterFile::read_block(std::uint8_t command) {
  std::vector<std::uint8_t> block(kSmbusBlockMax);
  // Register numbers wrap: a block from 0xF0 ends with 0x00..0x0F.
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = registers_[static_cast<std::uint8_t>(command + i)];
  return block;
}

SmbusRegisterFile voltage_regulator(std::uint8_t variant) {
  switch (variant) {
    case 0:
      return register_file(kVariant0Regulator);
    case 1:
      return register_file(kVariant1Regulator);
    default:
      throw std::invalid_argument("board variants are 0 and 1");
  }
}

// The auxiliary rails power up at their default levels: no step either way.
SmbusRegisterFile rail_controller() { return {}; }

}  // namespace sim
