#include "sim/devices/flash/flash_device.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "sim/base/hex.h"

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
    if (const Word unerased = new_word & ~old_word; unerased != 0 && !first_unerased) {
      first_unerased = i + static_cast<std::size_t>(std::countr_zero(unerased)) / 8;
    }
    const Word programmed = old_word & new_word;
    std::memcpy(at + i, &programmed, sizeof(Word));
  }
  for (; i < data.size(); ++i) {
    if ((data[i] & ~at[i] & 0xFF) != 0 && !first_unerased) first_unerased = i;
    at[i] &= data[i];
  }
  return first_unerased;
}

}  // namespace

namespace {

constexpr std::uint32_t kFlashBlocks = kFlashSize / kFlashBlockSize;

// The chip memory of the last board, with what it holds.
struct SpareChip {
  std::mutex mutex;
  std::unique_ptr<RamBlock> memory;
  const std::uint8_t *loaded_image = nullptr;
  std::vector<bool> changed_blocks;
};

SpareChip &spare_chip() {
  static SpareChip spare;
  return spare;
}

}  // namespace

FlashDevice::FlashDevice(Memory &memory, AccessLog &log, ReferenceImage reference_image)
    : memory_(memory), log_(log), reference_image_(reference_image), changed_blocks_(kFlashBlocks, true) {
  std::unique_ptr<RamBlock> chip;
  {
    SpareChip &spare = spare_chip();
    std::lock_guard lock(spare.mutex);
    if (spare.memory) {
      chip = std::move(spare.memory);
      loaded_image_ = spare.loaded_image;
      changed_blocks_ = std::move(spare.changed_blocks);
    }
  }
  if (!chip) chip = std::make_unique<RamBlock>(kFlashSize);
  bytes_ = {chip->data(), kFlashSize};
  memory.add_device_ram(kFlashBase, std::move(chip), [this] { loaded_bytes(); });
}

FlashDevice::~FlashDevice() {
  std::unique_ptr<RamBlock> chip = memory_.remove_device_ram(kFlashBase);
  SpareChip &spare = spare_chip();
  std::lock_guard lock(spare.mutex);
  spare.memory = std::move(chip);
  spare.loaded_image = loaded_image_;
  spare.changed_blocks = std::move(changed_blocks_);
}

std::span<std::uint8_t> FlashDevice::bytes() {
  const std::span<std::uint8_t> bytes = loaded_bytes();
  mark_changed(0, kFlashSize);
  return bytes;
}

std::span<const std::uint8_t> FlashDevice::contents() { return loaded_bytes(); }

void FlashDevice::load(std::span<const std::uint8_t> image) {
  if (image.size() != kFlashSize) throw std::invalid_argument("a flash image is 16 MB");
  std::lock_guard lock(loading_);
  copy_in(image);
}

std::span<std::uint8_t> FlashDevice::loaded_bytes() {
  if (!loaded_.load(std::memory_order_acquire)) {
    std::lock_guard lock(loading_);
    if (!loaded_.load(std::memory_order_relaxed)) copy_in(reference_image_());
  }
  return bytes_;
}

void FlashDevice::copy_in(std::span<const std::uint8_t> image) {
  const bool same_image = image.data() == loaded_image_;
  for (std::uint32_t block = 0; block < kFlashBlocks; ++block) {
    if (same_image && !changed_blocks_[block]) continue;
    const std::size_t offset = std::size_t{block} * kFlashBlockSize;
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), kFlashBlockSize,
                bytes_.begin() + offset);
    changed_blocks_[block] = false;
  }
  // Only the reference image lives as long as the chip's memory does.
  loaded_image_ = image.data() == reference_image_().data() ? image.data() : nullptr;
  loaded_.store(true, std::memory_order_release);
}

void FlashDevice::replace(std::uint32_t offset, std::span<const std::uint8_t> data) {
  if (offset >= kFlashSize) return;
  const std::size_t length = std::min<std::size_t>(data.size(), kFlashSize - offset);
  const std::span<std::uint8_t> bytes = loaded_bytes();
  mark_changed(offset, length);
  std::copy_n(data.begin(), length, bytes.begin() + offset);
}

void FlashDevice::mark_changed(std::uint32_t offset, std::uint64_t size) {
  if (size == 0) return;
  const std::uint64_t last = (offset + size - 1) / kFlashBlockSize;
  for (std::uint64_t block = offset / kFlashBlockSize; block <= last; ++block) changed_blocks_[block] = true;
}

bool FlashDevice::inside(std::uint32_t offset, std::uint64_t size) const {
  return offset < kFlashSize && size <= kFlashSize - offset;
}

bool FlashDevice::erase(std::uint32_t offset, std::uint32_t size) {
  if (size == 0 || !inside(offset, size)) return false;
  const std::uint32_t first = offset / kFlashBlockSize * kFlashBlockSize;
  const std::uint32_t end = (offset + size + kFlashBlockSize - 1) / kFlashBlockSize * kFlashBlockSize;
  const std::span<std::uint8_t> bytes = loaded_bytes();
  std::fill(bytes.begin() + first, bytes.begin() + end, kErasedByte);
  mark_changed(first, end - first);
  return true;
}

bool FlashDevice::program(std::uint32_t offset, std::span<const std::uint8_t> data) {
  if (!inside(offset, data.size())) return false;
  std::uint8_t *at = loaded_bytes().data() + offset;
  mark_changed(offset, data.size());
  if (const std::optional<std::size_t> first = program_words(at, data)) {
    std::ostringstream what;
    what << "flash program of " << Hex{data.size()} << " bytes at " << Hex{offset}
         << " sets bits that are not erased, first at " << Hex{offset + *first};
    log_.add(Fault{what.str()});
  }
  return true;
}

}  // namespace sim
