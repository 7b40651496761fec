/*
 * Takes a capsule through verification, checks of the running board and then the flash writes, and
 * also copies the flash back out to a caller. run_flash_sequence serves two passes chosen by
 * state.mode: the validation pass counts blocks into state.region_counts and KAFU_block_count, and
 * the update pass spends those counts, so it relies on an earlier validation with the same flags
 * apart from the validate bit. Both need flash access open, and both may edit the image in memory
 * before using it.
 */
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
bool sends_method_request() {
  if (!validating()) return true;
  return (state.mode & kModeMethodFour) != 0 || class_one_caller(KAFU_caller_id);
}

bool condition_holds(WriteCondition condition) {
  // A full update takes every region. A partial one takes a region just for its own mode bit:
  // 0x900, partial with clear-NV, selects the 0x530000/0x500000 pair alone.
  if ((state.mode & kModePartial) == 0) return true;
  switch (condition) {
    case WriteCondition::kNotPartialOrClearNv:
      return (state.mode & kModeClearNv) != 0;
    case WriteCondition::kNotPartialOrNoPreserve:
      return (state.mode & kModeNoPreserve) != 0;
    case WriteCondition::kNotPartial:
      break;
  }
  return false;
}

bool region_differs(const FlashRegion &region, const unsigned char *image) {
  if (validating() || region.compared_length == 0) return true;
  const std::uint32_t offset = region.parts[0].offset;
  // The top window starts at flash offset 0xF00000, so region offset 0xF00000 becomes index 0.
  const unsigned char *running = region.against_top_window
                                     ? top_window() + (offset - (kFlashSize - kTopWindowSize))
                                     : flash_window() + offset;
  return std::memcmp(image + offset, running, region.compared_length) != 0;
}

void write_regions(const unsigned char *image) {
  if (validating()) {
    for (std::int32_t &count : state.region_counts) count = 0;
  }
  for (unsigned index = 0; index < kCountedRegions; ++index) {
    const FlashRegion &region = kFlashRegions[index];
    const bool compared = region.compared_length != 0;
    const bool written = condition_holds(region.condition) && region_differs(region, image);
    if (written) {
      for (unsigned part = 0; part < region.part_count; ++part) {
        const RegionPart &piece = region.parts[part];
        post_code(piece.post_code);
        flash_program_range(piece.offset, image + piece.offset, piece.size, false);
      }
      if (validating()) state.region_counts[index] = region.blocks;
    } else if (!validating() && compared) {
      // A skipped region never reaches the countdown in flash_write_block, so its validated blocks
      // come off at once: 256 for the region at 0xF00000.
      KAFU_block_count -= state.region_counts[index];
    }
    if (written || compared) report_progress();
  }
}

bool writes_store_block() { return (state.mode & kModeStoreBlockWrite) != 0; }

// Without the store block bit, 16 KB are written instead of 64 KB, and then just when the image
// brings a SICF record to merge; a null scratch means it has none.
void write_record_store(unsigned char *image, unsigned char *scratch) {
  if (writes_store_block()) {
    post_code(kStoreBlockPostCode);
    flash_program_range(kStoreBlockOffset, image + kStoreBlockOffset, kStoreBlockSize, false);
  } else if (scratch != nullptr && merge_record_store(image, scratch)) {
    post_code(kRecordStorePostCode);
    flash_program_range(kRecordStoreOffset, image + kRecordStoreOffset, kRecordStoreSize, true);
  }
}

}  // namespace

std::uint32_t verify_capsule(unsigned char **image) {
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
  if (validating() && !secure_load_capsule(*image, size)) {
    set_message(kMessageSecureLoad);
    return kStatusCapsuleLoad;
  }
  if (sends_method_request()) {
    std::uint32_t mode_bits = state.mode;
    // Added to a local copy: the update test in run_flash_sequence still sees the caller's own
    // flags.
    if (!validating() && method_four_caller(KAFU_caller_id)) mode_bits |= kModeMethodFour;
    if (!secure_set_method(mode_bits, size)) {
      set_message(kMessageSecurity);
      return kStatusSecurity;
    }
  }
  *image += header->rom_offset;
  return kStatusSuccess;
}

std::uint32_t run_flash_sequence(unsigned char *capsule) {
  set_message(kMessageIntegrity);
  unsigned char *image = capsule;
  if (const std::uint32_t status = verify_capsule(&image); status != kStatusSuccess) return status;
  // For other callers the update ends with the method request, before any erase or write here.
  if (!validating() && (state.mode & kModeMethodFour) == 0 && !class_one_caller(KAFU_caller_id)) {
    return kStatusSuccess;
  }

  const unsigned char *board_id = find_board_id();
  if (board_id == nullptr) return kStatusNoBoardId;
  // The skip bit also turns off the volume and outdated checks below; the board record itself must
  // still be found.
  const bool check_board_id = (state.mode & kModeSkipBoardCheck) == 0;
  if (check_board_id) {
    if (const std::uint32_t status = check_board(board_id); status != kStatusSuccess) return status;
    if ((state.mode & kModePartial) != 0 && (state.mode & kModeSkipVolumeCheck) == 0 &&
        !firmware_volumes_present()) {
      return kStatusVolumesMissing;
    }
  }
  set_message(kMessageOutdated);
  if (check_board_id && board_id[kOutdatedOffset] != 0) return kStatusOutdated;

  // The store merge's scratch buffer, before anything is written: a board
  // that cannot give it fails the call with the flash as it was.
  SharedBuffer scratch{};
  if (!writes_store_block() && has_sicf_record(image) && !allocate_buffer(kRecordStoreSize, scratch)) {
    set_message(kMessageDriver);
    return kStatusFlashAccessFailed;
  }

  post_code(kPostBegin);
  flash_begin();
  if ((state.mode & kModeClearNv) != 0) flash_clear_nv();
  if (!validating() && (state.mode & kModePartial) == 0) {
    // Both ranges belong to the region with compared_length 0, so write_regions fills them again
    // without a comparison.
    for (const RegionPart &part : kEarlyErase) flash_erase_range(part.offset, part.size);
  }
  // Must come before write_regions, which compares and writes the setup region from the image.
  if ((state.mode & kModeNoPreserve) == 0) preserve_bsa_block(image);
  // Stays in CMOS if the sequence is cut off before the clearing write after flash_end.
  write_cmos(kCmosUpdateState, kUpdateInProgress);
  write_regions(image);
  write_record_store(image, scratch.mapping.bytes);
  close_buffer(scratch);
  // Cleared before flash_end so that its progress report goes out with the count at 0.
  if (!validating()) KAFU_block_count = 0;
  flash_end();
  post_code(kPostEnd);
  write_cmos(kCmosUpdateState, 0);

  // Read after flash_end, so a failed pass sends the end request and clears the CMOS byte like a
  // good one.
  if (flash_request_failed()) {
    set_message(kMessageWriteFailed);
    return kStatusFlashWriteFailed;
  }
  set_message(kMessageUpdated);
  if (!validating() && (state.mode & kModeSetFtmFlag) != 0) set_update_flag();
  return kStatusSuccess;
}

std::uint32_t read_back(void *buffer, std::uint32_t *size) {
  set_message(kMessageBiosSize);
  if (buffer == nullptr || size == nullptr || *size < kFlashSize) return kStatusBufferTooSmall;
  if (const std::uint32_t status = flash_access_open(); status != kStatusSuccess) return status;
  if (secure_policy_supported()) {
    set_message(kMessageBackupRefused);
    flash_access_close();
    return kStatusBackupRefused;
  }
  flash_begin();
  std::memcpy(buffer, flash_window(), kFlashSize);
  *size = kFlashSize;
  flash_end();
  flash_access_close();
  // Replaces the driver text that flash_access_open left behind.
  set_message(kMessageImageRead);
  return kStatusSuccess;
}

}  // namespace flash
