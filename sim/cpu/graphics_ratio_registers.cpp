/*
 * Serves the page byte by byte from two stored values, so an access of any width or alignment
 * picks up each register where it falls.
 */
#include "sim/cpu/graphics_ratio_registers.h"

namespace sim {
namespace {

constexpr std::uint64_t kLimitOffset = kGraphicsRatioLimitAddress - kGraphicsRegisterPage.base;
constexpr std::uint64_t kCapabilityOffset = kGraphicsRatioCapabilityAddress - kGraphicsRegisterPage.base;

}  // namespace

void GraphicsRatioRegisters::read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint64_t at = offset + i;
    bytes[i] = at == kLimitOffset ? limit_ : at == kCapabilityOffset ? capability_ : 0;
  }
}

void GraphicsRatioRegisters::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  // An eight-byte write at offset 0x994 sets the limit from its first byte and logs one fault for
  // its fifth, at 0x998; the other six bytes are dropped.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint64_t at = offset + i;
    if (at == kLimitOffset) {
      limit_ = bytes[i];
    } else if (at == kCapabilityOffset) {
      log_.add(Fault{"write to the read-only graphics ratio capability"});
    }
  }
}

std::uint8_t GraphicsRatioRegisters::limit() const {
  BoardLock lock(mutex_);
  return limit_;
}

std::uint8_t GraphicsRatioRegisters::capability() const {
  BoardLock lock(mutex_);
  return capability_;
}

}  // namespace sim
