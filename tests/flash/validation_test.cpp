// A check: the validation pass's block counts for each mode, the caller
// classes, the board checks in their order, and every way a capsule is
// refused.
#include <gmock/gmock.h>
#include <sys/mman.h>

#include "flash_board.h"

namespace flash_test {
namespace {

constexpr char kIntegrity[] = "Image integrity check failed.";
// One test compares this text byte for byte, so both the spelling and the trailing space must stay
// exactly as the library leaves them.
constexpr char kValidated[] = "Image validation sucessfully completed. ";
constexpr char kFormat[] = "The file format is not correct. Ensure that the filename extension is .CAP.";
constexpr char kSecureLoad[] = "Failed to securely load BIOS.";

class ValidationTest : public FlashBoardTest {
 protected:
  // Writes bytes into the running firmware, as a programmer would.
  static void PatchFlash(std::uint32_t offset, std::string_view bytes) {
    // The copy has no bounds check, so offset plus the length of bytes must stay inside the flash.
    std::copy(bytes.begin(), bytes.end(), flash().bytes().begin() + offset);
  }
  // field counts from the start of the board ID record, not from the start of the flash. Only the
  // given bytes change: "X" replaces the first character of a field and leaves the rest, and no
  // terminator is written.
  static void PatchBoardId(std::uint32_t field, std::string_view bytes) {
    PatchFlash(sim::kBoardIdRecordOffset + field, bytes);
  }
};

TEST_F(ValidationTest, ASuccessfulCheckLeavesItsTextByteForByte) {
  EXPECT_EQ(Check(), 0u);
  // sizeof counts the terminating NUL, so both strings are built with an explicit length and the
  // comparison covers the terminator as well. A plain C string comparison would stop before it.
  EXPECT_EQ(std::string(library().message_buffer(), sizeof kValidated),
            std::string(kValidated, sizeof kValidated));
}

TEST_F(ValidationTest, BlockCountIsWhatAnUpdateInTheSameModeWouldWrite) {
  struct Case {
    const char *mode_name;
    std::uint32_t mode;
    std::int32_t blocks;
  };
  // The counts add up from parts. Store-block write adds 12 in both settings: 2772 to 2784 and 4
  // to 16. On top of the 4 blocks of partial mode, clearing NVRAM adds 96 and dropping
  // preservation adds 64. Without partial mode, clearing NVRAM leaves the count at 2772.
  const Case cases[] = {
      {"mode 0", 0, 2772},
      {"store-block write", kModeStoreBlockWrite, 2784},
      {"partial", kModePartial, 4},
      {"partial, store-block write", kModePartial | kModeStoreBlockWrite, 16},
      {"partial, clear NVRAM", kModePartial | kModeClearNv, 96 + 4},
      {"partial, no preserve", kModePartial | kModeNoPreserve, 64 + 4},
      {"clear NVRAM", kModeClearNv, 2772},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode_name);
    // Each case starts its own scenario, so the SMI counts below are not mixed with those of an
    // earlier mode.
    Start(sim::Scenario{});
    EXPECT_EQ(Check(c.mode), 0u);
    EXPECT_EQ(library().block_count(), c.blocks);
    // The blocks are only counted: a check must neither write nor erase flash. The counts are
    // unsigned, so a sum of zero means that neither kind of SMI was sent.
    EXPECT_EQ(CountSmi(sim::kSmiFlashWrite) + CountSmi(sim::kSmiFlashErase), 0u);
  }
}

TEST_F(ValidationTest, AnImageWithoutAnSicfRecordCountsNoStoreBlocks) {
  // The replacement store holds a single BDSN record of sixteen bytes, each 1, and therefore no
  // SICF record. The expected 2768 is 4 below the 2772 of an untouched capsule in mode 0.
  const std::vector<std::uint8_t> store = sim::record_store({{"BDSN", std::vector<std::uint8_t>(16, 1)}});
  std::ranges::copy(store, rom() + sim::kRecordStoreOffset);
  EXPECT_EQ(Check(), 0u);
  EXPECT_EQ(library().block_count(), 2768);
}

TEST_F(ValidationTest, CallerClassesDecideTheMethodRequestAndTheRegionWrites) {
  struct Case {
    std::uint32_t caller;
    std::uint32_t mode;
    bool accepted;
    bool check_asks_method;
    std::uint8_t update_method;
    bool update_writes;
  };
  // In these rows kModeMethodFour makes every accepted caller ask for a method during the check
  // and write regions during the update. Without it, only 0x0100, 0x01FE and 0x10100 do so. 0x0300
  // shows that method and writing are separate: in mode 0 its update uses method 4 and still
  // writes nothing. 0x0400 fails the check in both modes, yet its update writes once method four
  // is requested.
  const Case cases[] = {
      {0x0100, 0, true, true, 2, true},
      {0x01FE, 0, true, true, 2, true},
      {0x0100, kModeMethodFour, true, true, 4, true},
      {0x0101, 0, true, false, 2, false},
      {0x0101, kModeMethodFour, true, true, 4, true},
      {0x0200, 0, true, false, 2, false},
      {0x0202, 0, true, false, 2, false},
      {0x2101, 0, true, false, 2, false},
      {0x2101, kModeMethodFour, true, true, 4, true},
      {0x0300, 0, true, false, 4, false},
      {0x0300, kModeMethodFour, true, true, 4, true},
      {0x10100, 0, true, true, 2, true},  // only the low 16 bits count
      {0x0400, 0, false, false, 2, false},
      {0x0400, kModeMethodFour, false, false, 4, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "caller " << c.caller << " mode " << c.mode);
    Start(sim::Scenario{});
    library().caller_id() = c.caller;
    if (c.accepted) {
      EXPECT_EQ(Check(c.mode), 0u);
      EXPECT_EQ(CountSmi(sim::kSmiFlashMethod), c.check_asks_method ? 1u : 0u);
    } else {
      EXPECT_EQ(Check(c.mode), 0x80000022u);
      // A refused check leaves the firmware without the capsule, so an accepted caller runs the
      // check first. The refused caller is then put back, because the update below has to run
      // under that identity.
      library().caller_id() = 0x0100;
      ASSERT_EQ(Check(c.mode), 0u) << "the firmware gets the capsule from an accepted caller";
      library().caller_id() = c.caller;
    }
    // The check has logged SMIs of its own. Clearing the log here makes the counts below belong to
    // the update alone.
    board().log().clear();
    EXPECT_EQ(Update(c.mode), 0u);
    EXPECT_EQ(capsule_service().accepted_method(), c.update_method);
    EXPECT_EQ(CountSmi(sim::kSmiFlashWrite) > 0, c.update_writes);
    // Update returns 0 even when it writes no region, so the status cannot tell the two outcomes
    // apart. The message and the absence of a begin SMI do.
    if (!c.update_writes) {
      EXPECT_EQ(library().message(), kIntegrity);
      EXPECT_EQ(CountSmi(sim::kSmiFlashBegin), 0u);
    }
  }
}

TEST_F(ValidationTest, CallerZeroUpdatesWithTheModeWordForcedToZero) {
  ASSERT_EQ(Check(kModeMethodFour), 0u);
  // The check has to run before the caller becomes zero, so that it passes under the fixture's own
  // caller. Method 4 would be accepted below if the mode word still counted, as the caller table
  // shows for 0x0100 with the same flag.
  library().caller_id() = 0;
  EXPECT_EQ(Update(kModeMethodFour), 0u);
  EXPECT_EQ(capsule_service().accepted_method(), 2) << "method 4 dropped with the flags";
  EXPECT_EQ(library().message(), kIntegrity) << "and no region written";
}

TEST_F(ValidationTest, BoardChecksRunInTheirOrder) {
  struct Case {
    const char *running_firmware;
    // Offsets here are relative to the board ID record, since PatchBoardId adds the record's own
    // offset.
    std::vector<std::pair<std::uint32_t, std::string_view>> patches;
    std::uint32_t mode;
    std::uint32_t status;
    const char *message;
  };
  using namespace std::string_view_literals;
  // Rows with two differences fix the order, because the status names the check that fails first:
  // project (1) before model (2), model before brand (4), brand before outdated (5). The marker is
  // checked even when the board check is skipped, while the outdated flag is skipped with it. The
  // "longer model" row changes only the byte 17 places into the model field, so comparing just the
  // start of the name would miss it.
  const Case cases[] = {
      {"no marker", {{0, "$BOOTEFX$"}}, 0, 0x80000010, kIntegrity},
      {"no marker, board check skipped", {{0, "$BOOTEFX$"}}, kModeSkipBoardCheck, 0x80000010, kIntegrity},
      {"other project and model",
       {{sim::kBoardIdProjectOffset, "Q8841"}, {sim::kBoardIdModelOffset, "X"}},
       0,
       0x80000001,
       kIntegrity},
      {"other model and brand",
       {{sim::kBoardIdModelOffset, "X"}, {sim::kBoardIdBrandOffset, "Y"}},
       0,
       0x80000002,
       kIntegrity},
      {"longer model", {{sim::kBoardIdModelOffset + 17, "S"}}, 0, 0x80000002, kIntegrity},
      {"other brand, outdated",
       {{sim::kBoardIdBrandOffset, "ZOVJ"}, {sim::kBoardIdOutdatedOffset, "\1"}},
       0,
       0x80000004,
       kIntegrity},
      {"outdated", {{sim::kBoardIdOutdatedOffset, "\1"}}, 0, 0x80000005, "Image outdated. "},
      {"other model, outdated, board check skipped",
       {{sim::kBoardIdModelOffset, "X"}, {sim::kBoardIdOutdatedOffset, "\1"}},
       kModeSkipBoardCheck,
       0,
       kValidated},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.running_firmware);
    Start(sim::Scenario{});
    for (const auto &[field, bytes] : c.patches) PatchBoardId(field, bytes);
    EXPECT_EQ(Check(c.mode), c.status);
    EXPECT_EQ(library().message(), c.message);
    // A refused check must report zero blocks, not a count that a caller could take for a planned
    // update.
    if (c.status != 0) {
      EXPECT_EQ(library().block_count(), 0);
    }
  }
}

TEST_F(ValidationTest, ABoardIdRecordCountsOnlyWhenItEndsInsideTheFlash) {
  constexpr std::uint32_t kRecordExtent = 111;  // from the marker to the project code's end
  const struct {
    const char *where;
    std::uint32_t offset;
    std::uint32_t status;
  } cases[] = {
      {"ending with the flash", 0x1000000 - kRecordExtent, 0},
      {"a byte past its end", 0x1000000 - kRecordExtent + 1, 0x80000010},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.where);
    Start(sim::Scenario{});
    const std::span<std::uint8_t> bytes = flash().bytes();
    const std::vector<std::uint8_t> record(bytes.begin() + sim::kBoardIdRecordOffset,
                                           bytes.begin() + sim::kBoardIdRecordOffset + kRecordExtent);
    PatchBoardId(0, "$BOOTEFX$");
    bytes[c.offset - 1] = '$';  // a marker's first byte just before, to be passed over
    std::copy_n(record.begin(), std::min<std::size_t>(kRecordExtent, 0x1000000 - c.offset),
                bytes.begin() + c.offset);
    EXPECT_EQ(Check(), c.status);
  }
}

TEST_F(ValidationTest, PartialModeNeedsEveryFirmwareVolume) {
  for (std::uint32_t volume : sim::kFirmwareVolumeOffsets) {
    SCOPED_TRACE(testing::Message() << std::hex << volume);
    Start(sim::Scenario{});
    // One damaged signature at a time shows that each volume is checked, not just the first. The
    // same damage passes with the skip flag and also in mode 0, so the volume check belongs to
    // partial mode alone.
    PatchFlash(volume + sim::kVolumeSignatureOffset, "_FVX");
    EXPECT_EQ(Check(kModePartial), 0x80000009u);
    EXPECT_EQ(library().message(), kIntegrity);
    EXPECT_EQ(Check(kModePartial | kModeSkipVolumeCheck), 0u);
    EXPECT_EQ(Check(0), 0u);
  }
}

TEST_F(ValidationTest, CapsulesOfAnotherKindAreRefused) {
  struct Case {
    const char *capsule;
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
    std::uint32_t status;
    const char *message;
  };
  // Multi-byte values are little-endian: {0x00, 0x20} is a header size of 0x2000, {0x01, 0x10} a
  // ROM offset of 0x1001, and the four bytes at offset 24 a capsule size of 0x01000000, which is
  // 16 MiB. A wrong capsule size has its own status and message; the other three share the format
  // error.
  const Case cases[] = {
      {"another GUID", 3, {0x4B}, 0x80001000, kFormat},
      {"another header size", 16, {0x00, 0x20}, 0x80001000, kFormat},
      {"ROM image past the capsule", 28, {0x01, 0x10}, 0x80001000, kFormat},
      {"another capsule size", 24, {0x00, 0x00, 0x00, 0x01}, 0x80001001, kSecureLoad},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.capsule);
    Start(sim::Scenario{});
    std::ranges::copy(c.bytes, capsule().begin() + c.offset);
    EXPECT_EQ(Check(), c.status);
    EXPECT_EQ(library().message(), c.message);
    // The refusal must come before the first chunk is handed to the firmware.
    EXPECT_EQ(CountSmi(sim::kSmiLoadCapsuleChunk), 0u);
  }
  // A null capsule is refused like one of the wrong format, before its header is read.
  EXPECT_EQ(library().check(nullptr, 0, 0), 0x80001000u);
  EXPECT_EQ(library().message(), kFormat);
}

TEST_F(ValidationTest, TheFirmwareCanRefuseTheCapsuleOrTheMethod) {
  // The count of 100 below includes the refused chunk and shows that loading stops there instead
  // of going on with the rest.
  capsule_service().refuse_nth_chunk(100);
  EXPECT_EQ(Check(), 0x80001001u);
  EXPECT_EQ(library().message(), kSecureLoad);
  EXPECT_EQ(CountSmi(sim::kSmiLoadCapsuleChunk), 100u);

  Start(sim::Scenario{});
  capsule_service().refuse_methods();
  EXPECT_EQ(Check(), 0x80001002u);
  EXPECT_EQ(library().message(), "Security verification failed.");

  Start(sim::Scenario{});
  // A missing service gives the same status as a refused method, so only the message tells the two
  // apart.
  capsule_service().remove();
  EXPECT_EQ(Check(), 0x80001002u);
  EXPECT_EQ(library().message(), kIntegrity);
}

// A capsule that ends where the caller's memory ends: a ROM offset that
// put the 16 MB image past the capsule would make the update read beyond it.
TEST_F(ValidationTest, ARomOffsetPastTheCapsuleIsRefusedBeforeAnythingReadsThere) {
  ASSERT_EQ(Check(), 0u);
  const std::size_t size = capsule().size();
  const std::size_t page = 0x1000;
  void *mapping = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  auto *guarded = static_cast<std::uint8_t *>(mapping);
  ASSERT_EQ(mprotect(guarded + size, page, PROT_NONE), 0);
  std::copy(capsule().begin(), capsule().end(), guarded);
  const std::uint16_t rom_offset = 0x2000;
  std::memcpy(guarded + 28, &rom_offset, sizeof rom_offset);
  EXPECT_EQ(library().update(guarded, 0, 0), 0x80001000u);
  EXPECT_EQ(library().message(), kFormat);
  munmap(mapping, size + page);
}

}  // namespace
}  // namespace flash_test
