// The PCI configuration window: every function's 4 KB configuration space
// in one memory-mapped range, at bus << 20 | device << 15 | function << 12 |
// register from the window's base. A function that is not there reads as
// all ones and ignores writes; a present function's registers keep what is
// written to them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "sim/base/board_mutex.h"
#include "sim/core/memory.h"

namespace sim {

constexpr PhysicalRange kPciConfigWindow{0xC0000000, 0x10000000};
constexpr std::size_t kPciConfigSpaceSize = 0x1000;
// Where a function's space lies in the window.
constexpr unsigned kPciBusShift = 20;
constexpr unsigned kPciDeviceShift = 15;
constexpr unsigned kPciFunctionShift = 12;

struct PciFunction {
  std::uint8_t bus = 0;
  std::uint8_t device = 0;
  std::uint8_t function = 0;
};

class PciConfigWindow : public MmioDevice {
 public:
  explicit PciConfigWindow(BoardMutex &mutex) : mutex_(mutex) {}

  void read(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

  // Puts a function with a zero-filled configuration space on the bus.
  void add_function(PciFunction function);
  bool present(PciFunction function) const;

  // A register of 1, 2 or 4 bytes, little-endian, as the window holds it,
  // for the firmware and tests: all ones for an absent function.
  std::uint32_t register_value(PciFunction function, std::uint16_t reg, std::uint8_t width) const;
  // Writes the low `width` bytes of value; nothing for an absent function.
  void set_register(PciFunction function, std::uint16_t reg, std::uint8_t width, std::uint32_t value);

 private:
  using ConfigSpace = std::array<std::uint8_t, kPciConfigSpaceSize>;

  // The space whose window offset is `space_offset`, or null when absent.
  const ConfigSpace *space_at(std::uint64_t space_offset) const;
  ConfigSpace *space_at(std::uint64_t space_offset);

  BoardMutex &mutex_;
  std::map<std::uint64_t, ConfigSpace> spaces_;  // by the space's offset in the window
};

}  // namespace sim
