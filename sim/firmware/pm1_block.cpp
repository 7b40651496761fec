/*
 * Maps port accesses onto four register bytes by their offset from the base, status in the first
 * two and enable in the last two. Status bits are set by raise_status and cleared by port writes,
 * while enable bytes simply take what is written. Release signals are counted without touching
 * these bytes.
 */
#include "sim/firmware/pm1_block.h"

#include "sim/base/byte_words.h"

namespace sim {
namespace {

constexpr std::uint16_t kStatusOffset = 0;
constexpr std::uint16_t kEnableOffset = 2;

constexpr std::uint8_t kStatusAndEnableSize = 4;

}  // namespace

std::string pm1_register_name(std::uint16_t offset, std::uint8_t size) {
  // Tested first, since the last line would name this offset PM1 enable.
  if (offset == kReleaseSignalOffset) return "release signal";
  if (offset == kStatusOffset && size == kStatusAndEnableSize) return "PM1 status and enable";
  return offset < kEnableOffset ? "PM1 status" : "PM1 enable";
}

Pm1Block::Pm1Block(std::uint16_t base) : base_(base) {
  registers_[kEnableOffset] = static_cast<std::uint8_t>(kGlobalStatus);  // GBL_EN set by the firmware
}

std::uint32_t Pm1Block::read(std::uint16_t port, std::uint8_t size) {
  const std::uint16_t offset = port - base_;
  std::uint32_t value = 0;
  for (std::uint16_t i = 0; i < size; ++i) {
    // Bytes beyond the block read as 0, which includes the release register at 0x30.
    if (offset + i < kPm1BlockLength) value |= static_cast<std::uint32_t>(registers_[offset + i]) << (8 * i);
  }
  return value;
}

void Pm1Block::write(std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  const std::uint16_t offset = port - base_;
  if (offset == kReleaseSignalOffset) {
    if (value & kReleaseSignal) ++release_signals_;
    return;
  }
  for (std::uint16_t i = 0; i < size && offset + i < kPm1BlockLength; ++i) {
    const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
    std::uint8_t &target = registers_[offset + i];
    // Chosen per byte, so one dword can clear status and set enable: writing 0x20 turns status
    // 0x21 into 0x01, but an enable byte into 0x20.
    target = offset + i < kEnableOffset ? static_cast<std::uint8_t>(target & ~byte) : byte;
  }
}

void Pm1Block::raise_status(std::uint16_t bits) {
  // Sets the bytes directly, because a port write of the same bits would clear them.
  registers_[kStatusOffset] |= static_cast<std::uint8_t>(bits);
  registers_[kStatusOffset + 1] |= static_cast<std::uint8_t>(bits >> 8);
}

std::uint16_t Pm1Block::status() const { return read_le<std::uint16_t>(registers_, kStatusOffset); }

std::uint16_t Pm1Block::enable() const { return read_le<std::uint16_t>(registers_, kEnableOffset); }

}  // namespace sim
