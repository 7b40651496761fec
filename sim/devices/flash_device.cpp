/*
 * Holds the chip's contents in a span over the board's own RAM, so every change made here shows at
 * once in the mapped memory. Erase and program check their range first and return false without
 * touching a byte. Only program writes to the access log.
 */
#include "sim/devices/flash_device.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "sim/hex.h"

namespace sim {

FlashDevice::FlashDevice(Memory &memory, AccessLog &log, std::span<const std::uint8_t> image) : log_(log) {
  memory.add_ram(kFlashBase, kFlashSize);
  bytes_ = memory.ram_bytes(kFlashBase, kFlashSize);
  load(image);
}

void FlashDevice::load(std::span<const std::uint8_t> image) {
  if (image.size() != kFlashSize) throw std::invalid_argument("a flash image is 16 MB");
  std::ranges::copy(image, bytes_.begin());
}

// Compares size with the space left instead of adding it to offset, so a huge size cannot wrap.
// Size 0 passes at any offset on the chip.
bool FlashDevice::inside(std::uint32_t offset, std::uint64_t size) const {
  return offset < kFlashSize && size <= kFlashSize - offset;
}

bool FlashDevice::erase(std::uint32_t offset, std::uint32_t size) {
  if (size == 0 || !inside(offset, size)) return false;
  const std::uint32_t first = offset / kFlashBlockSize * kFlashBlockSize;
  // Rounds up: offset 0x1FFF with size 2 gives first 0x1000 and end 0x3000, two blocks.
  const std::uint32_t end = (offset + size + kFlashBlockSize - 1) / kFlashBlockSize * kFlashBlockSize;
  std::fill(bytes_.begin() + first, bytes_.begin() + end, kErasedByte);
  return true;
}

bool FlashDevice::program(std::uint32_t offset, std::span<const std::uint8_t> data) {
  if (!inside(offset, data.size())) return false;
  std::uint8_t *at = bytes_.data() + offset;
  std::optional<std::size_t> first_unerased;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Must run before the AND below overwrites the old byte: 0x0F over 0xF0 is caught here and
    // leaves 0x00.
    if ((data[i] & ~at[i] & 0xFF) != 0 && !first_unerased) first_unerased = i;
    at[i] &= data[i];
  }
  if (first_unerased) {
    std::ostringstream what;
    what << "flash program of " << Hex{data.size()} << " bytes at " << Hex{offset}
         << " sets bits that are not erased, first at " << Hex{offset + *first_unerased};
    log_.add(Fault{what.str()});
  }
  return true;
}

}  // namespace sim
