/*
 * Models the CMOS index and data ports: a write to an index port selects a byte, and the data port
 * next to it then reads or writes that byte. byte and set_byte go straight to the array and leave
 * the indices alone.
 */
#include "sim/chipset/cmos.h"

namespace sim {
namespace {

constexpr std::uint8_t kBankSize = 128;
constexpr std::uint8_t kBankIndexMask = kBankSize - 1;

// 0 for ports 0x70/0x71, 1 for 0x72/0x73.
std::size_t bank_of(std::uint16_t port) { return (port - kCmosLowIndexPort) / 2; }
bool is_index_port(std::uint16_t port) { return (port - kCmosLowIndexPort) % 2 == 0; }

}  // namespace

std::uint8_t &Cmos::selected(std::uint16_t port) {
  const std::size_t bank = bank_of(port);
  // Index 0x85 written to port 0x72 gives 1 * 128 + 5 = 0x85.
  return bytes_[bank * kBankSize + (index_[bank] & kBankIndexMask)];
}

std::uint32_t Cmos::read(std::uint16_t port, std::uint8_t) {
  BoardLock lock(mutex_);
  // The index reads back with all eight bits as written; it is masked only when selecting.
  return is_index_port(port) ? index_[bank_of(port)] : selected(port);
}

void Cmos::write(std::uint16_t port, std::uint32_t value, std::uint8_t) {
  BoardLock lock(mutex_);
  const auto byte = static_cast<std::uint8_t>(value);
  if (is_index_port(port)) {
    index_[bank_of(port)] = byte;
  } else {
    selected(port) = byte;
  }
}

std::uint8_t Cmos::byte(std::uint8_t index) const {
  BoardLock lock(mutex_);
  return bytes_[index];
}

void Cmos::set_byte(std::uint8_t index, std::uint8_t value) {
  BoardLock lock(mutex_);
  bytes_[index] = value;
}

}  // namespace sim
