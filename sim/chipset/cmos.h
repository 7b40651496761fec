// CMOS RAM: 256 bytes in two banks of 128. The low bank answers at index
// port 0x70 and data port 0x71, the high bank at 0x72 and 0x73. The low
// seven bits of the index written select a byte of that pair's bank, so
// software may write the high bank's indices 0x80..0xFF unchanged. Each
// access to the ports is logged as a DeviceEvent, with the index it reached.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/base/board_mutex.h"
#include "sim/core/access_log.h"
#include "sim/core/ports.h"

namespace sim {

constexpr std::uint16_t kCmosLowIndexPort = 0x70;
constexpr std::uint16_t kCmosHighIndexPort = 0x72;
constexpr std::uint16_t kCmosHighDataPort = 0x73;
constexpr std::size_t kCmosSize = 256;

class Cmos : public PortDevice {
 public:
  Cmos(BoardMutex &mutex, AccessLog &log) : mutex_(mutex), log_(log) {}

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override;

  // A byte by its index 0..255, for tests and the firmware.
  std::uint8_t byte(std::uint8_t index) const;
  void set_byte(std::uint8_t index, std::uint8_t value);

 private:
  // The byte the bank's current index selects.
  std::uint8_t &selected(std::uint16_t port);
  void report(bool write, std::uint16_t port, std::uint32_t value, std::uint8_t size);

  BoardMutex &mutex_;
  AccessLog &log_;
  std::array<std::uint8_t, kCmosSize> bytes_{};
  std::array<std::uint8_t, 2> index_{};  // low bank, high bank
};

}  // namespace sim
