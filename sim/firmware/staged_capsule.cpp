#include "sim/firmware/staged_capsule.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "sim/base/byte_words.h"
#include "sim/firmware/firmware_image.h"

namespace sim {
namespace {

struct FlashRegion {
  std::uint32_t offset;
  std::uint32_t size;
};

// The regions a whole update writes, besides the two that flags name.
constexpr FlashRegion kCodeRegions[] = {
    {0xF00000, 0x100000}, {0xD90000, 0x170000}, {0xCD0000, 0xC0000},
    {0x590000, 0x100000}, {0xCC0000, 0x10000},  {0x6D0000, 0x5F0000},
};
constexpr FlashRegion kNvRegion{0x500000, 0x60000};
constexpr FlashRegion kSetupRegion{0x690000, 0x40000};
constexpr FlashRegion kStoreBlock{0x560000, 0x10000};

// The board-specific block's head: its tag and its payload length.
constexpr std::size_t kBsaHeadSize = 8;

// Where the board-specific block starts in the setup region, if it has one.
std::optional<std::size_t> find_bsa_block(std::span<const std::uint8_t> image) {
  const auto region = image.subspan(kSetupRegion.offset, kSetupRegion.size);
  const auto found = std::search(region.begin(), region.end(), kBsaTag.begin(), kBsaTag.end());
  if (found == region.end() || region.end() - found < static_cast<std::ptrdiff_t>(kBsaHeadSize))
    return std::nullopt;
  return kSetupRegion.offset + static_cast<std::size_t>(found - region.begin());
}

// Copies the running firmware's board-specific payload into the new image
// when both blocks are there with the same length.
void keep_bsa_block(std::span<const std::uint8_t> running, std::vector<std::uint8_t> &image) {
  const std::optional<std::size_t> from = find_bsa_block(running);
  const std::optional<std::size_t> to = find_bsa_block(image);
  if (!from || !to) return;
  const auto length = read_le<std::uint32_t>(running, *from + kBsaTag.size());
  if (length != read_le<std::uint32_t>(image, *to + kBsaTag.size())) return;
  if (length > running.size() - *from - kBsaHeadSize || length > image.size() - *to - kBsaHeadSize) return;
  std::copy_n(running.begin() + static_cast<std::ptrdiff_t>(*from + kBsaHeadSize), length,
              image.begin() + static_cast<std::ptrdiff_t>(*to + kBsaHeadSize));
}

void write_region(FlashDevice &flash, const std::vector<std::uint8_t> &image, FlashRegion region) {
  flash.erase(region.offset, region.size);
  flash.program(region.offset, std::span(image).subspan(region.offset, region.size));
}

constexpr std::string_view kBoardConfigurationTag = "SICF";
constexpr std::uint32_t kStoreEndTag = 0xFFFFFFFF;
constexpr std::size_t kRecordTagSize = 4;
constexpr std::size_t kRecordAlignment = 4;

// The records of a record store, up to its end tag or the first record
// that does not lie wholly inside it.
std::vector<StoreRecord> store_records(std::span<const std::uint8_t> store) {
  std::vector<StoreRecord> records;
  std::size_t at = kRecordStoreHeaderSize;
  while (kRecordHeadSize <= store.size() - at && read_le<std::uint32_t>(store, at) != kStoreEndTag) {
    const std::size_t length = read_le<std::uint32_t>(store, at + kRecordTagSize);
    const std::size_t padded = (length + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
    if (padded > store.size() - at - kRecordHeadSize) break;
    const auto payload = store.subspan(at + kRecordHeadSize, length);
    records.push_back({std::string_view(reinterpret_cast<const char *>(&store[at]), kRecordTagSize),
                       {payload.begin(), payload.end()}});
    at += kRecordHeadSize + padded;
  }
  return records;
}

// The running store with its board configuration records replaced by the
// image's, appended last; none when the image has no such record or the
// result would not fit, and the running store stays.
std::optional<std::vector<std::uint8_t>> merged_record_store(std::span<const std::uint8_t> running,
                                                             std::span<const std::uint8_t> image) {
  const std::vector<StoreRecord> from_image = store_records(image);
  const auto configuration =
      std::find_if(from_image.begin(), from_image.end(),
                   [](const StoreRecord &record) { return record.tag == kBoardConfigurationTag; });
  if (configuration == from_image.end()) return std::nullopt;
  std::vector<StoreRecord> merged;
  for (const StoreRecord &record : store_records(running)) {
    if (record.tag != kBoardConfigurationTag) merged.push_back(record);
  }
  merged.push_back(*configuration);
  try {
    return record_store(merged);
  } catch (const std::length_error &) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> staged_capsule_fault(std::span<const std::uint8_t> capsule, std::size_t *offset) {
  *offset = kCapsuleImageSizeField;
  if (capsule.size() < kCapsuleRomOffsetField + sizeof(std::uint16_t))
    return "the capsule is " + std::to_string(capsule.size()) + " bytes, too short for its header";
  const auto size = read_le<std::uint32_t>(capsule, kCapsuleImageSizeField);
  if (size != capsule.size())
    return "the capsule's size field says " + std::to_string(size) + " bytes, the capsule is " +
           std::to_string(capsule.size());
  *offset = kCapsuleRomOffsetField;
  const auto rom_offset = read_le<std::uint16_t>(capsule, kCapsuleRomOffsetField);
  if (std::size_t{rom_offset} + kFirmwareImageSize > capsule.size())
    return "the capsule's ROM image at " + std::to_string(rom_offset) + " does not lie inside it";
  return std::nullopt;
}

void flash_staged_capsule(const StagedCapsule &staged, FlashDevice &flash) {
  const std::span<const std::uint8_t> running = flash.contents();
  const auto rom_offset = read_le<std::uint16_t>(staged.capsule, kCapsuleRomOffsetField);
  std::vector<std::uint8_t> image(staged.capsule.begin() + rom_offset,
                                  staged.capsule.begin() + rom_offset + kFirmwareImageSize);
  const bool whole = (staged.flags & kUpdatePartial) == 0;
  const bool preserve = (staged.flags & kUpdateNoPreserve) == 0;
  if (preserve) keep_bsa_block(running, image);
  if (whole) {
    for (const FlashRegion &region : kCodeRegions) write_region(flash, image, region);
  }
  if (whole || (staged.flags & kUpdateClearNv) != 0) write_region(flash, image, kNvRegion);
  if (whole || !preserve) write_region(flash, image, kSetupRegion);
  if ((staged.flags & kUpdateStoreBlockWrite) != 0) {
    write_region(flash, image, kStoreBlock);
  } else if (const std::optional<std::vector<std::uint8_t>> store =
                 merged_record_store(flash.contents().subspan(kRecordStoreOffset, kRecordStoreSize),
                                     std::span(image).subspan(kRecordStoreOffset, kRecordStoreSize))) {
    flash.erase(kRecordStoreOffset, kRecordStoreSize);
    flash.program(kRecordStoreOffset, *store);
  }
}

}  // namespace sim
