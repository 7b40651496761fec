/*
 * Keeps the chip's contents in board memory that the constructor claims, and works on them through
 * one span. Loading overwrites the whole span. Erasing and programming first pass their range
 * through a shared bounds check, then change the bytes in place. A program that asks for a set bit
 * where the chip holds a clear one still goes through, and leaves one fault in the log.
 */
#include "sim/devices/flash_device.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "sim/hex.h"

namespace sim {
namespace {

using Word = std::uint64_t;
// A word's first byte is its lowest.
static_assert(std::endian::native == std::endian::little);

// Clears in at every bit that data has clear, a word at a time; the offset
// of the first byte of data that has a bit set where at has it clear, if any.
std::optional<std::size_t> program_words(std::uint8_t *at, std::span<const std::uint8_t> data) {
  std::optional<std::size_t> first_unerased;
  std::size_t i = 0;
  for (; i + sizeof(Word) <= data.size(); i += sizeof(Word)) {
    Word old_word;
    Word new_word;
    std::memcpy(&old_word, at + i, sizeof(Word));
    std::memcpy(&new_word, data.data() + i, sizeof(Word));
    // Old 0x0F and new 0x1F give 0x10 here, the bit that cannot be set, and 0x0F is stored.
    if (const Word unerased = new_word & ~old_word; unerased != 0 && !first_unerased) {
      // The lowest set bit lies in the earliest byte because words are little-endian: bit 19 means
      // byte 2.
      first_unerased = i + static_cast<std::size_t>(std::countr_zero(unerased)) / 8;
    }
    const Word programmed = old_word & new_word;
    std::memcpy(at + i, &programmed, sizeof(Word));
  }
  // The last 0 to 7 bytes go singly, so nothing past the data is touched.
  for (; i < data.size(); ++i) {
    if ((data[i] & ~at[i] & 0xFF) != 0 && !first_unerased) first_unerased = i;
    at[i] &= data[i];
  }
  return first_unerased;
}

}  // namespace

FlashDevice::FlashDevice(Memory &memory, AccessLog &log, std::span<const std::uint8_t> image) : log_(log) {
  memory.add_ram(kFlashBase, kFlashSize);
  bytes_ = memory.ram_bytes(kFlashBase, kFlashSize);
  load(image);
}

void FlashDevice::load(std::span<const std::uint8_t> image) {
  if (image.size() != kFlashSize) throw std::invalid_argument("a flash image is 16 MB");
  std::memcpy(bytes_.data(), image.data(), kFlashSize);
}

bool FlashDevice::inside(std::uint32_t offset, std::uint64_t size) const {
  // Testing offset first keeps the subtraction from wrapping, and the 64-bit size keeps a huge
  // span length from being truncated.
  return offset < kFlashSize && size <= kFlashSize - offset;
}

bool FlashDevice::erase(std::uint32_t offset, std::uint32_t size) {
  if (size == 0 || !inside(offset, size)) return false;
  const std::uint32_t first = offset / kFlashBlockSize * kFlashBlockSize;
  // Rounds up to a block boundary: offset 0x1FFF with size 2 erases 0x1000 up to 0x3000.
  const std::uint32_t end = (offset + size + kFlashBlockSize - 1) / kFlashBlockSize * kFlashBlockSize;
  std::fill(bytes_.begin() + first, bytes_.begin() + end, kErasedByte);
  return true;
}

bool FlashDevice::program(std::uint32_t offset, std::span<const std::uint8_t> data) {
  if (!inside(offset, data.size())) return false;
  if (const std::optional<std::size_t> first = program_words(bytes_.data() + offset, data)) {
    std::ostringstream what;
    what << "flash program of " << Hex{data.size()} << " bytes at " << Hex{offset}
         << " sets bits that are not erased, first at " << Hex{offset + *first};
    log_.add(Fault{what.str()});
  }
  return true;
}

}  // namespace sim
