// The I/O port space: devices claim port ranges; a port nobody claims reads
// as all ones and ignores writes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "sim/base/board_mutex.h"

namespace sim {

// The seven general-register values that a register-loaded port write
// (the driver's SetPortValReg) puts in the processor before the write.
using SmiRegisters = std::array<std::uint32_t, 7>;

// A device behind one or more ports. The value of a read or write holds
// `size` bytes (1, 2 or 4) in its low bits.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint32_t read(std::uint16_t port, std::uint8_t size) = 0;
  virtual void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) = 0;
  // A write made with the general registers loaded first. A device that
  // raises an SMI reads them here; every other device sees a plain write.
  virtual void write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                    const SmiRegisters &registers);
};

class PortSpace {
 public:
  explicit PortSpace(BoardMutex &mutex) : mutex_(mutex) {}

  // Gives ports first..last to the device; a range that overlaps a claimed
  // one throws std::invalid_argument.
  void attach(std::uint16_t first, std::uint16_t last, std::shared_ptr<PortDevice> device);

  std::uint32_t read(std::uint16_t port, std::uint8_t size);
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size);
  void write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                            const SmiRegisters &registers);

 private:
  struct Claim {
    std::uint16_t last;
    std::shared_ptr<PortDevice> device;
  };

  PortDevice *device_at(std::uint16_t port) const;

  BoardMutex &mutex_;
  std::map<std::uint16_t, Claim> claims_;  // by first port
};

// The bits of a `size`-byte access: 0xFF, 0xFFFF or 0xFFFFFFFF.
std::uint32_t port_width_mask(std::uint8_t size);

}  // namespace sim
