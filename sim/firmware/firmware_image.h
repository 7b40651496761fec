// The board's reference firmware image: the 16 MB that a fresh board's
// flash holds, laid out as the board's firmware is, with the board
// identification record in the top megabyte, the firmware volumes, the
// board-specific block in the setup region and the record store.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sim {

constexpr std::uint32_t kFirmwareImageSize = 0x1000000;

// The board identification record, found by its marker in the top
// megabyte. Offsets count from the marker's first byte.
constexpr std::uint32_t kBoardIdRecordOffset = 0xF80000;
constexpr std::string_view kBoardIdMarker = "$BOOTEFI$";
constexpr std::uint32_t kBoardIdOutdatedOffset = 11;
constexpr std::uint32_t kBoardIdModelOffset = 14;
constexpr std::uint32_t kBoardIdBrandOffset = 74;
constexpr std::uint32_t kBoardIdProjectOffset = 106;
constexpr std::uint32_t kBoardIdVersionOffset = 112;
constexpr std::uint32_t kBoardIdRecordSize = 128;
constexpr std::string_view kBoardModel = "VELLA-R550S-TX-M2";
constexpr std::string_view kBoardBrand = "ZOVI";
constexpr std::string_view kBoardProjectCode = "Q8840";
constexpr std::string_view kBoardFirmwareVersion = "14.02";

// Firmware volumes: each header carries its signature at byte 40.
constexpr std::array<std::uint32_t, 5> kFirmwareVolumeOffsets = {0x500000, 0x690000, 0x6D0000, 0xF00000,
                                                                 0xCD0000};
constexpr std::uint32_t kVolumeSignatureOffset = 40;
constexpr std::string_view kVolumeSignature = "_FVH";

// The board-specific block the update keeps: "BSA_", a uint32 payload
// length, the payload.
constexpr std::uint32_t kBsaBlockOffset = 0x6A0000;
constexpr std::string_view kBsaTag = "BSA_";
constexpr std::uint32_t kBsaPayloadLength = 0x100;

// The record store: an 8-byte header, then records of a uint32 tag, a
// uint32 length and the payload padded to 4 bytes; a tag of all ones ends it.
constexpr std::uint32_t kRecordStoreOffset = 0x564000;
constexpr std::uint32_t kRecordStoreSize = 0x4000;
constexpr std::uint32_t kRecordStoreHeaderSize = 8;
constexpr std::uint32_t kRecordHeadSize = 8;
constexpr std::string_view kRecordStoreSignature = "KSTR";

struct StoreRecord {
  std::string_view tag;  // four characters
  std::vector<std::uint8_t> payload;
};

// The records of the reference store, "SICF" among them.
std::vector<StoreRecord> reference_store_records();

// The bytes of a record store holding the records in order, 0xFF after
// them; records that do not fit throw std::length_error.
std::vector<std::uint8_t> record_store(const std::vector<StoreRecord> &records);

// The reference image, the same bytes on every call.
const std::vector<std::uint8_t> &reference_firmware_image();

}  // namespace sim
