// The board's 16 MB NOR flash, memory-mapped at 0xFF000000; the top
// megabyte, where the processor starts, is the same memory seen at
// 0xFFF00000. Reads through a mapping see the chip's bytes. Only the
// firmware's flash service changes them, the way the chip allows: an erase
// sets whole 4 KB blocks to 0xFF, and a program can only clear bits. A
// program over bytes that are not erased leaves the AND of old and new and
// is recorded in the access log as a fault.
#pragma once

#include <cstdint>
#include <span>

#include "sim/access_log.h"
#include "sim/memory.h"

namespace sim {

constexpr std::uint64_t kFlashBase = 0xFF000000;
constexpr std::uint32_t kFlashSize = 0x1000000;
constexpr std::uint64_t kFlashTopWindowBase = 0xFFF00000;
constexpr std::uint32_t kFlashTopWindowSize = 0x100000;
constexpr std::uint32_t kFlashBlockSize = 0x1000;
constexpr std::uint8_t kErasedByte = 0xFF;

class FlashDevice {
 public:
  // Adds the flash to the board's memory, holding the image (16 MB).
  FlashDevice(Memory &memory, AccessLog &log, std::span<const std::uint8_t> image);

  // The chip's bytes, flash offset 0 first.
  std::span<std::uint8_t> bytes() const { return bytes_; }
  // Replaces the whole contents, as a programmer clipped onto the chip
  // does; an image of another size throws std::invalid_argument.
  void load(std::span<const std::uint8_t> image);

  // Erases every block that [offset, offset + size) touches; false, and
  // nothing erased, when the range is empty or leaves the chip.
  bool erase(std::uint32_t offset, std::uint32_t size);
  // Programs the bytes at offset; false, and nothing programmed, when the
  // range leaves the chip.
  bool program(std::uint32_t offset, std::span<const std::uint8_t> data);

 private:
  bool inside(std::uint32_t offset, std::uint64_t size) const;

  AccessLog &log_;
  std::span<std::uint8_t> bytes_;
};

}  // namespace sim
