/*
 * Emulates the two index and data port pairs over one array of bytes. An index write is remembered
 * per bank, and later data accesses to that pair reach the byte it selects until another index is
 * written. Port accesses hold the board's lock through their log entry.
 */
#include "sim/chipset/cmos.h"

#include <utility>

#include "sim/base/hex.h"

namespace sim {
namespace {

constexpr std::uint8_t kBankSize = 128;
// Drops bit 7 of an index: 0x85 written to port 0x72 selects 128 + 5, which is byte 0x85 again.
constexpr std::uint8_t kBankIndexMask = kBankSize - 1;

// 0 for ports 0x70/0x71, 1 for 0x72/0x73.
std::size_t bank_of(std::uint16_t port) { return (port - kCmosLowIndexPort) / 2; }
bool is_index_port(std::uint16_t port) { return (port - kCmosLowIndexPort) % 2 == 0; }

}  // namespace

std::uint8_t &Cmos::selected(std::uint16_t port) {
  const std::size_t bank = bank_of(port);
  return bytes_[bank * kBankSize + (index_[bank] & kBankIndexMask)];
}

std::uint32_t Cmos::read(std::uint16_t port, std::uint8_t size) {
  BoardLock lock(mutex_);
  // An index port reads back the whole byte last written, bit 7 included.
  const std::uint8_t value = is_index_port(port) ? index_[bank_of(port)] : selected(port);
  report(false, port, value, size);
  return value;
}

void Cmos::write(std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  BoardLock lock(mutex_);
  const auto byte = static_cast<std::uint8_t>(value);
  if (is_index_port(port)) {
    index_[bank_of(port)] = byte;
  } else {
    selected(port) = byte;
  }
  // The log gets the value at its full width, though only its low byte was stored.
  report(true, port, value, size);
}

// An index access names the index; a data access the index it reached.
void Cmos::report(bool write, std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  const bool high = bank_of(port) == 1;
  std::string text;
  if (is_index_port(port)) {
    text = (write ? "index " : "read index ") + hex(value) + (high ? " (high bank)" : "");
  } else {
    text = std::string(write ? "write " : "read ") + (high ? "high " : "") + "index " +
           hex(index_[bank_of(port)]) + (write ? " <- " : " = ") + hex(value, size * 2);
  }
  log_.add(DeviceEvent{"cmos", std::move(text)});
}

// Bypasses the index registers and the log; an 8-bit index cannot leave the 256 bytes.
std::uint8_t Cmos::byte(std::uint8_t index) const {
  BoardLock lock(mutex_);
  return bytes_[index];
}

void Cmos::set_byte(std::uint8_t index, std::uint8_t value) {
  BoardLock lock(mutex_);
  bytes_[index] = value;
}

}  // namespace sim
