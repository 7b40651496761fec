/*
 * Builds the 16 MB reference image in layers: filler over the whole image first, then volume
 * headers, the board record, the board-specific block and the record store on top. The filler has
 * to come first because it overwrites everything. The result is built once and shared, while the
 * record store builder can also be called alone with other records.
 */
#include "sim/firmware/firmware_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "sim/base/byte_words.h"
#include "sim/base/huge_pages.h"

namespace sim {
namespace {

constexpr std::uint8_t kErased = 0xFF;
constexpr std::uint32_t kFirmwareVolumeHeaderLength = 0x48;
constexpr std::uint32_t kStoreVersion = 1;

using Bytes = std::vector<std::uint8_t>;

// Code and data of the firmware stand-in: a sequence that differs from
// block to block, so that a block written to the wrong place shows; made
// eight bytes at a step.
void fill_contents(Bytes &image) {
  static_assert(kFirmwareImageSize % sizeof(std::uint64_t) == 0);
  // The fixed non-zero start makes the sequence repeatable; from zero, the shifts and XORs would
  // yield only zeros.
  std::uint64_t state = 0x2545F4914F6CDD1D;
  for (std::size_t at = 0; at < image.size(); at += sizeof state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(image.data() + at, &state, sizeof state);
  }
}

void put_volume_header(Bytes &image, std::uint32_t offset) {
  // Zeroed first so that no filler remains around the signature.
  std::fill_n(image.begin() + offset, kFirmwareVolumeHeaderLength, 0);
  put_text(image, offset + kVolumeSignatureOffset, kVolumeSignature);
}

void put_board_id(Bytes &image) {
  std::fill_n(image.begin() + kBoardIdRecordOffset, kBoardIdRecordSize, 0);
  put_text(image, kBoardIdRecordOffset, kBoardIdMarker);
  put_text(image, kBoardIdRecordOffset + kBoardIdModelOffset, kBoardModel);
  put_text(image, kBoardIdRecordOffset + kBoardIdBrandOffset, kBoardBrand);
  put_text(image, kBoardIdRecordOffset + kBoardIdProjectOffset, kBoardProjectCode);
  put_text(image, kBoardIdRecordOffset + kBoardIdVersionOffset, kBoardFirmwareVersion);
}

void put_bsa_block(Bytes &image) {
  put_text(image, kBsaBlockOffset, kBsaTag);
  // Only the tag and length are written; the payload keeps its filler bytes.
  write_le(image, kBsaBlockOffset + 4, kBsaPayloadLength);
}

Bytes text_payload(std::string_view text) { return {text.begin(), text.end()}; }

Bytes build_image() {
  Bytes image;
  image.reserve(kFirmwareImageSize);
  // The advice falls between reserving and resizing: the address is already final, but resizing
  // has not yet touched the pages.
  advise_huge_pages(image.data(), kFirmwareImageSize);
  image.resize(kFirmwareImageSize);
  fill_contents(image);
  for (std::uint32_t offset : kFirmwareVolumeOffsets) put_volume_header(image, offset);
  put_board_id(image);
  put_bsa_block(image);
  const Bytes store = record_store(reference_store_records());
  std::copy(store.begin(), store.end(), image.begin() + kRecordStoreOffset);
  return image;
}

}  // namespace

std::vector<StoreRecord> reference_store_records() {
  return {
      {"BDSN", text_payload("ZV22R550S0001842")},
      {"MACA", {0x00, 0x1B, 0x21, 0x5E, 0x7A, 0x03}},
      {"SICF", Bytes(0x40, 0x5C)},
      {"PWRS", {0x01, 0x00, 0x00, 0x00}},
  };
}

std::vector<std::uint8_t> record_store(const std::vector<StoreRecord> &records) {
  // Starting from all 0xFF makes the space after the last record read as the end tag.
  Bytes store(kRecordStoreSize, kErased);
  std::memcpy(store.data(), kRecordStoreSignature.data(), 4);
  write_le(store, 4, kStoreVersion);
  std::uint32_t at = kRecordStoreHeaderSize;
  for (const StoreRecord &record : records) {
    const auto length = static_cast<std::uint32_t>(record.payload.size());
    // Rounds up to a multiple of 4: a 6-byte payload pads to 8, so its record takes 16 bytes. The
    // length field keeps the unpadded 6.
    const std::uint32_t padded = (length + 3) & ~3u;
    // The full-width size is tested first, so a huge payload cannot slip through by truncation or
    // wrapping. The position never passes the store's end, which keeps the subtraction from
    // wrapping.
    if (record.payload.size() > kRecordStoreSize || kRecordHeadSize + padded > kRecordStoreSize - at) {
      throw std::length_error("the records do not fit in the record store");
    }
    // Copies four bytes whatever the tag's length, so a shorter tag would be read past its end.
    std::memcpy(&store[at], record.tag.data(), 4);
    write_le(store, at + 4, length);
    std::copy(record.payload.begin(), record.payload.end(), store.begin() + at + kRecordHeadSize);
    std::fill(store.begin() + at + kRecordHeadSize + length, store.begin() + at + kRecordHeadSize + padded,
              0);
    at += kRecordHeadSize + padded;
  }
  return store;
}

const std::vector<std::uint8_t> &reference_firmware_image() {
  // Built on the first call; later callers share the same vector for the rest of the process.
  static const Bytes image = build_image();
  return image;
}

}  // namespace sim
