// The board's 16 MB NOR flash, memory-mapped at 0xFF000000; the top
// megabyte, where the processor starts, is the same memory seen at
// 0xFFF00000. Reads through a mapping see the chip's bytes. Only the
// firmware's flash service changes them, the way the chip allows: an erase
// sets whole 4 KB blocks to 0xFF, and a program can only clear bits. A
// program over bytes that are not erased leaves the AND of old and new and
// is recorded in the access log as a fault.
//
// The chip holds the reference image until it is loaded with another, and
// the image is copied in only when something first looks at the chip, so
// a board whose flash nobody reads never builds it. The chip's memory
// outlives the board: the next board's flash takes it over, and when both
// hold the reference image it rewrites only the blocks that changed since,
// so a fresh board does not copy 16 MB. Changes through
// erase, program and load are counted; bytes() may change anything, so it
// counts every block as changed. A write through a library's mapping of
// the chip is lost in the board's guarded mode; in plain mode a library
// that wrote through it would leave its bytes to the next board.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "sim/core/access_log.h"
#include "sim/core/memory.h"

namespace sim {

constexpr std::uint64_t kFlashBase = 0xFF000000;
constexpr std::uint32_t kFlashSize = 0x1000000;
constexpr std::uint64_t kFlashTopWindowBase = 0xFFF00000;
constexpr std::uint32_t kFlashTopWindowSize = 0x100000;
constexpr std::uint32_t kFlashBlockSize = 0x1000;
constexpr std::uint8_t kErasedByte = 0xFF;

// The reference image, built on the first call and kept for the process.
using ReferenceImage = const std::vector<std::uint8_t> &(*)();

class FlashDevice {
 public:
  // Adds the flash to the board's memory, holding the reference image.
  FlashDevice(Memory &memory, AccessLog &log, ReferenceImage reference_image);
  ~FlashDevice();
  FlashDevice(const FlashDevice &) = delete;
  FlashDevice &operator=(const FlashDevice &) = delete;

  // The chip's bytes, flash offset 0 first, to read or to change at will.
  std::span<std::uint8_t> bytes();
  // The same bytes, for reading.
  std::span<const std::uint8_t> contents();
  // Replaces the whole contents, as a programmer clipped onto the chip
  // does; an image of another size throws std::invalid_argument.
  void load(std::span<const std::uint8_t> image);
  // Replaces the bytes at offset, cut at the chip's end, as the programmer
  // writes a part of the chip.
  void replace(std::uint32_t offset, std::span<const std::uint8_t> data);

  // Erases every block that [offset, offset + size) touches; false, and
  // nothing erased, when the range is empty or leaves the chip.
  bool erase(std::uint32_t offset, std::uint32_t size);
  // Programs the bytes at offset; false, and nothing programmed, when the
  // range leaves the chip.
  bool program(std::uint32_t offset, std::span<const std::uint8_t> data);

 private:
  // The chip's bytes, the reference image copied in if nothing was yet.
  std::span<std::uint8_t> loaded_bytes();
  // Copies the image in, only the changed blocks when the chip holds it.
  void copy_in(std::span<const std::uint8_t> image);
  bool inside(std::uint32_t offset, std::uint64_t size) const;
  void mark_changed(std::uint32_t offset, std::uint64_t size);

  Memory &memory_;
  AccessLog &log_;
  ReferenceImage reference_image_;
  std::span<std::uint8_t> bytes_;
  // The image the chip was last loaded with, when it is the reference
  // image, and the blocks that differ from it since.
  const std::uint8_t *loaded_image_ = nullptr;
  std::vector<bool> changed_blocks_;
  std::mutex loading_;
  std::atomic<bool> loaded_{false};
};

}  // namespace sim
