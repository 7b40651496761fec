#include "flash/image_checks.h"

#include <cstring>

#include "flash/board_identity.h"
#include "flash/byte_words.h"
#include "flash/flash_access.h"
#include "flash/flash_regions.h"
#include "flash/status_codes.h"

namespace flash {
namespace {

constexpr std::uint32_t kVolumeOffsets[] = {0x500028, 0x690028, 0x6D0028, 0xF00028, 0xCD0028};
inline constexpr char kVolumeSignature[] = "_FVH";

inline constexpr char kBsaTag[] = "BSA_";
constexpr std::uint32_t kBsaHeadSize = 8;

constexpr std::uint32_t kStoreHeaderSize = 8;
constexpr std::uint32_t kRecordHeadSize = 8;
constexpr std::uint32_t kEndTag = 0xFFFFFFFF;
constexpr std::uint32_t kSicfTag = 'S' | 'I' << 8 | 'C' << 16 | static_cast<std::uint32_t>('F') << 24;

constexpr std::uint32_t kNotFound = 0xFFFFFFFF;

// The offset of the first occurrence of the tag that lies wholly within
// [0, length) of from, or kNotFound. Only the positions holding the tag's
// first byte are compared.
std::uint32_t find_tag(const unsigned char *from, std::uint32_t length, const char *tag,
                       std::uint32_t tag_length) {
  if (length < tag_length) return kNotFound;
  const unsigned char *last = from + (length - tag_length);
  for (const unsigned char *at = from; at <= last; ++at) {
    at = static_cast<const unsigned char *>(std::memchr(at, tag[0], static_cast<std::size_t>(last - at) + 1));
    if (at == nullptr) return kNotFound;
    if (std::memcmp(at, tag, tag_length) == 0) return static_cast<std::uint32_t>(at - from);
  }
  return kNotFound;
}

// Whether a "BSA_" block at offset of the setup region holds its head and
// a payload of length bytes inside the region.
bool bsa_block_fits(std::uint32_t offset, std::uint32_t length) {
  const std::uint32_t room = kSetupRegionSize - offset;
  return room >= kBsaHeadSize && length <= room - kBsaHeadSize;
}

// A record of a 16 KB store: its offset and whole size, head included.
struct StoreRecord {
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t tag;
};

// Steps through a store's records from byte 8. The walk ends at the end
// tag, at a head that does not fit, or at a record that runs past the store.
class RecordWalk {
 public:
  explicit RecordWalk(const unsigned char *store) : store_(store), at_(kStoreHeaderSize) {}

  bool next(StoreRecord &record) {
    if (at_ + kRecordHeadSize > kRecordStoreSize) return false;
    const std::uint32_t tag = dword_at(store_ + at_);
    if (tag == kEndTag) return false;
    const std::uint32_t length = dword_at(store_ + at_ + 4);
    const std::uint32_t room = kRecordStoreSize - at_ - kRecordHeadSize;
    if (length > room || ((length + 3) & ~3u) > room) return false;
    record = {at_, kRecordHeadSize + ((length + 3) & ~3u), tag};
    at_ += record.size;
    return true;
  }

 private:
  const unsigned char *store_;
  std::uint32_t at_;
};

// The first "SICF" record of a store.
bool find_sicf(const unsigned char *store, StoreRecord &sicf) {
  for (RecordWalk walk(store); walk.next(sicf);) {
    if (sicf.tag == kSicfTag) return true;
  }
  return false;
}

}  // namespace

const unsigned char *find_board_id() {
  // A record that ends past the window does not count, so every check
  // reads inside the mapping.
  const std::uint32_t at = find_tag(top_window(), kTopWindowSize - kBoardIdExtent + kBoardIdMarkerLength,
                                    kBoardIdMarker, kBoardIdMarkerLength);
  return at == kNotFound ? nullptr : top_window() + at;
}

std::uint32_t check_board(const unsigned char *board_id) {
  if (std::memcmp(board_id + kProjectCodeOffset, kProjectCode, kProjectCodeLength) != 0) {
    return kStatusProjectCodeDiffers;
  }
  if (std::memcmp(board_id + kModelOffset, kBoardModel, sizeof kBoardModel) != 0) return kStatusModelDiffers;
  if (std::memcmp(board_id + kBrandOffset, kBoardBrand, sizeof kBoardBrand) != 0) return kStatusBrandDiffers;
  return kStatusSuccess;
}

int firmware_volumes_present() {
  for (std::uint32_t offset : kVolumeOffsets) {
    if (std::memcmp(flash_window() + offset, kVolumeSignature, 4) != 0) return 0;
  }
  return 1;
}

void preserve_bsa_block(unsigned char *image) {
  const unsigned char *flash_region = flash_window() + kSetupRegionOffset;
  unsigned char *image_region = image + kSetupRegionOffset;
  const std::uint32_t flash_block = find_tag(flash_region, kSetupRegionSize, kBsaTag, 4);
  if (flash_block == kNotFound) return;
  const std::uint32_t image_block = find_tag(image_region, kSetupRegionSize, kBsaTag, 4);
  if (image_block == kNotFound) return;
  if (!bsa_block_fits(flash_block, 0) || !bsa_block_fits(image_block, 0)) return;
  const std::uint32_t length = dword_at(flash_region + flash_block + 4);
  if (length != dword_at(image_region + image_block + 4)) return;
  if (!bsa_block_fits(flash_block, length) || !bsa_block_fits(image_block, length)) return;
  std::memcpy(image_region + image_block + kBsaHeadSize, flash_region + flash_block + kBsaHeadSize, length);
}

bool has_sicf_record(const unsigned char *image) {
  StoreRecord sicf{};
  return find_sicf(image + kRecordStoreOffset, sicf);
}

int merge_record_store(unsigned char *image, unsigned char *merged) {
  unsigned char *image_store = image + kRecordStoreOffset;
  StoreRecord sicf{};
  if (!find_sicf(image_store, sicf)) return 0;

  std::memset(merged, 0xFF, kRecordStoreSize);
  const unsigned char *flash_store = flash_window() + kRecordStoreOffset;
  std::memcpy(merged, flash_store, kStoreHeaderSize);
  std::uint32_t written = kStoreHeaderSize;
  bool fits = true;
  StoreRecord record{};
  for (RecordWalk walk(flash_store); fits && walk.next(record);) {
    if (record.tag == kSicfTag) continue;
    fits = record.size <= kRecordStoreSize - written;
    if (fits) std::memcpy(merged + written, flash_store + record.offset, record.size);
    written += record.size;
  }
  fits = fits && sicf.size <= kRecordStoreSize - written;
  if (fits) {
    std::memcpy(merged + written, image_store + sicf.offset, sicf.size);
    std::memcpy(image_store, merged, kRecordStoreSize);
  }
  return fits ? 1 : 0;
}

}  // namespace flash
