// What the host controller sees of a device on the board's SMBus: a byte
// register file that answers its transfers. A send byte sets the register pointer
// and a receive byte reads the register it points at; byte-data and
// word-data transfers reach the command's register (a word: the command's
// register, then the next); a block write fills registers from the
// command's on, and a block read answers 32 bytes from the command's
// register on.
//
// The devices themselves: sim/devices/smbus/voltage_regulator.h and
// sim/devices/smbus/rail_controller.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

constexpr std::size_t kSmbusBlockMax = 32;

// How a device on the SMBus answers its transfers.
enum class SmbusDeviceAnswer {
  kAnswers,
  kDeviceError,  // it does not acknowledge its address
  kNoAnswer,     // it holds the transfer, which never ends
};

class SmbusRegisterFile {
 public:
  std::uint8_t reg(std::uint8_t reg) const { return registers_[reg]; }
  void set_reg(std::uint8_t reg, std::uint8_t value) { registers_[reg] = value; }

  void send_byte(std::uint8_t value) { pointer_ = value; }
  std::uint8_t receive_byte() const { return registers_[pointer_]; }
  void write_byte(std::uint8_t command, std::uint8_t value);
  std::uint8_t read_byte(std::uint8_t command);
  std::vector<std::uint8_t> read_block(std::uint8_t command);

 private:
  std::array<std::uint8_t, 256> registers_{};
  std::uint8_t pointer_ = 0;
};

}  // namespace sim
