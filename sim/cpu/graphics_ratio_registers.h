// The processor's graphics ratio registers, a 4 KB MMIO page at 0xFEDC5000:
// the byte at 0xFEDC5994 is the graphics ratio limit, which software may
// change, and the byte at 0xFEDC5998 the graphics ratio capability, which
// is fixed: a write to it is ignored and logged as a Fault. Every other
// byte of the page reads 0 and ignores writes.
#pragma once

#include <cstdint>

#include "sim/base/board_mutex.h"
#include "sim/core/access_log.h"
#include "sim/core/memory.h"

namespace sim {

constexpr PhysicalRange kGraphicsRegisterPage{0xFEDC5000, 0x1000};
constexpr std::uint64_t kGraphicsRatioLimitAddress = 0xFEDC5994;
constexpr std::uint64_t kGraphicsRatioCapabilityAddress = 0xFEDC5998;

class GraphicsRatioRegisters : public MmioDevice {
 public:
  GraphicsRatioRegisters(BoardMutex &mutex, AccessLog &log, std::uint8_t limit, std::uint8_t capability)
      : mutex_(mutex), log_(log), limit_(limit), capability_(capability) {}

  void read(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

  std::uint8_t limit() const;
  std::uint8_t capability() const;

 private:
  BoardMutex &mutex_;
  AccessLog &log_;
  std::uint8_t limit_;
  std::uint8_t capability_;
};

}  // namespace sim
