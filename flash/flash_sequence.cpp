#include "flash/flash_sequence.h"

#include <cstring>

#include "flash/board_identity.h"
#include "flash/caller_class.h"
#include "flash/capsule_format.h"
#include "flash/capsule_service.h"
#include "flash/exports.h"
#include "flash/flash_access.h"
#include "flash/flash_regions.h"
#include "flash/image_checks.h"
#include "flash/library_state.h"
#include "flash/messages.h"
#include "flash/physical_memory.h"
#include "flash/smi.h"
#include "flash/status_codes.h"
#include "flash/variable_service.h"

namespace flash {
namespace {

constexpr std::uint8_t kPostBegin = 0xF0;
constexpr std::uint8_t kPostEnd = 0xFF;
constexpr std::uint8_t kCmosUpdateState = 0x6E;
constexpr std::uint8_t kUpdateInProgress = 0x5A;

bool capsule_format_valid(const CapsuleHeader *header) {
  // The null test must come first. rom_offset is bounded here because verify_capsule adds it to
  // the image pointer.
  return header != nullptr && std::memcmp(header->guid, kCapsuleGuid, sizeof kCapsuleGuid) == 0 &&
         header->header_size == kCapsuleHeaderSize && header->rom_offset <= kHighestRomOffset;
}

// Whether the validation pass or the update pass asks for the flash method.
bool sends_method_request(FlashPass pass) {
  if (!pass.validating()) return true;
  return pass.has(kModeMethodFour) || class_one_caller(KAFU_caller_id);
}

bool condition_holds(FlashPass pass, WriteCondition condition) {
  if (!pass.has(kModePartial)) return true;
  switch (condition) {
    case WriteCondition::kNotPartialOrClearNv:
      return pass.has(kModeClearNv);
    case WriteCondition::kNotPartialOrNoPreserve:
      return pass.has(kModeNoPreserve);
    case WriteCondition::kNotPartial:
      break;
  }
  return false;
}

bool region_differs(FlashPass pass, const FlashRegion &region, const unsigned char *image) {
  if (pass.validating() || region.compared_length == 0) return true;
  const std::uint32_t offset = region.parts[0].offset;
  const unsigned char *running = region.against_top_window
                                     ? top_window() + (offset - (kFlashSize - kTopWindowSize))
                                     : flash_window() + offset;
  return std::memcmp(image + offset, running, region.compared_length) != 0;
}

void write_regions(FlashPass pass, const unsigned char *image) {
  if (pass.validating()) {
    for (std::int32_t &count : state.region_counts) count = 0;
  }
  for (unsigned index = 0; index < kCountedRegions; ++index) {
    const FlashRegion &region = kFlashRegions[index];
    const bool compared = region.compared_length != 0;
    const bool written = condition_holds(pass, region.condition) && region_differs(pass, region, image);
    if (written) {
      for (unsigned part = 0; part < region.part_count; ++part) {
        const RegionPart &piece = region.parts[part];
        post_code(piece.post_code);
        flash_program_range(pass, piece.offset, image + piece.offset, piece.size, false);
      }
      if (pass.validating()) state.region_counts[index] = region.blocks;
    } else if (!pass.validating() && compared) {
      KAFU_block_count -= state.region_counts[index];
    }
    if (written || compared) report_progress(pass);
  }
}

void write_record_store(FlashPass pass, unsigned char *image, unsigned char *scratch) {
  if (pass.has(kModeStoreBlockWrite)) {
    post_code(kStoreBlockPostCode);
    flash_program_range(pass, kStoreBlockOffset, image + kStoreBlockOffset, kStoreBlockSize, false);
  } else if (scratch != nullptr && merge_record_store(image, scratch)) {
    post_code(kRecordStorePostCode);
    flash_program_range(pass, kRecordStoreOffset, image + kRecordStoreOffset, kRecordStoreSize, true);
  }
}

}  // namespace

std::uint32_t verify_capsule(FlashPass pass, unsigned char **image) {
  if (!secure_policy_supported()) return kStatusSecurity;
  const auto *header = reinterpret_cast<const CapsuleHeader *>(*image);
  if (!capsule_format_valid(header)) {
    set_message(kMessageFormat);
    return kStatusCapsuleFormat;
  }
  const std::uint32_t size = header->image_size;
  if (size != kCapsuleImageSize) {
    set_message(kMessageSecureLoad);
    return kStatusCapsuleLoad;
  }
  if (pass.validating() && !secure_load_capsule(*image, size)) {
    set_message(kMessageSecureLoad);
    return kStatusCapsuleLoad;
  }
  if (sends_method_request(pass)) {
    std::uint32_t mode_bits = pass.mode;
    if (!pass.validating() && method_four_caller(KAFU_caller_id)) mode_bits |= kModeMethodFour;
    if (!secure_set_method(mode_bits, size)) {
      set_message(kMessageSecurity);
      return kStatusSecurity;
    }
  }
  *image += header->rom_offset;
  return kStatusSuccess;
}

std::uint32_t run_flash_sequence(FlashPass pass, unsigned char *capsule) {
  set_message(kMessageIntegrity);
  unsigned char *image = capsule;
  if (const std::uint32_t status = verify_capsule(pass, &image); status != kStatusSuccess) return status;
  if (!pass.validating() && !pass.has(kModeMethodFour) && !class_one_caller(KAFU_caller_id)) {
    return kStatusSuccess;
  }

  const unsigned char *board_id = find_board_id();
  if (board_id == nullptr) return kStatusNoBoardId;
  const bool check_board_id = !pass.has(kModeSkipBoardCheck);
  if (check_board_id) {
    if (const std::uint32_t status = check_board(board_id); status != kStatusSuccess) return status;
    if (pass.has(kModePartial) && !pass.has(kModeSkipVolumeCheck) && !firmware_volumes_present()) {
      return kStatusVolumesMissing;
    }
  }
  set_message(kMessageOutdated);
  if (check_board_id && board_id[kOutdatedOffset] != 0) return kStatusOutdated;

  // The store merge's scratch buffer, before anything is written: a board
  // that cannot give it fails the call with the flash as it was.
  SharedBuffer scratch{};
  if (!pass.has(kModeStoreBlockWrite) && has_sicf_record(image) &&
      !allocate_buffer(kRecordStoreSize, scratch)) {
    set_message(kMessageDriver);
    return kStatusFlashAccessFailed;
  }

  post_code(kPostBegin);
  flash_begin(pass);
  if (pass.has(kModeClearNv)) flash_clear_nv(pass);
  if (!pass.validating() && !pass.has(kModePartial)) {
    for (const RegionPart &part : kEarlyErase) flash_erase_range(pass, part.offset, part.size);
  }
  if (!pass.has(kModeNoPreserve)) preserve_bsa_block(image);
  write_cmos(kCmosUpdateState, kUpdateInProgress);
  write_regions(pass, image);
  write_record_store(pass, image, scratch.mapping.bytes);
  close_buffer(scratch);
  if (!pass.validating()) KAFU_block_count = 0;
  flash_end(pass);
  post_code(kPostEnd);
  write_cmos(kCmosUpdateState, 0);

  if (flash_request_failed()) {
    set_message(kMessageWriteFailed);
    return kStatusFlashWriteFailed;
  }
  // The flash is written by now: a flag that could not be set is a failure
  // of its own, which names the flash as written.
  if (!pass.validating() && pass.has(kModeSetFtmFlag)) {
    set_message(kMessageUpdateFlagNotSet);
    if (!set_update_flag()) return kStatusUpdateFlagNotSet;
  }
  set_message(kMessageUpdated);
  return kStatusSuccess;
}

std::uint32_t read_back(FlashPass pass, void *buffer, std::uint32_t *size) {
  set_message(kMessageBiosSize);
  if (buffer == nullptr || size == nullptr || *size < kFlashSize) return kStatusBufferTooSmall;
  if (const std::uint32_t status = flash_access_open(); status != kStatusSuccess) return status;
  if (secure_policy_supported()) {
    set_message(kMessageBackupRefused);
    flash_access_close();
    return kStatusBackupRefused;
  }
  flash_begin(pass);
  std::memcpy(buffer, flash_window(), kFlashSize);
  *size = kFlashSize;
  flash_end(pass);
  flash_access_close();
  set_message(kMessageImageRead);
  return kStatusSuccess;
}

}  // namespace flash
