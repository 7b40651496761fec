/*
 * Byte accesses leave the pointer on their register for a later receive byte; a block read leaves
 * it where it was.
 */
#include "sim/chipset/smbus_register_file.h"

namespace sim {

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
  // The index wraps: a block from 0xF0 ends at register 0x0F.
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = registers_[static_cast<std::uint8_t>(command + i)];
  return block;
}

}  // namespace sim
