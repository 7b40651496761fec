// A capsule the firmware keeps for the next boot: the boot flashes it once,
// as its update flags say, with their effects on the NVRAM in the same
// boot; the board directory keeps it until then, and a damaged file is
// refused at its offset and left as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/base/byte_words.h"
#include "sim/board/board.h"
#include "sim/firmware/firmware_image.h"
#include "sim/state/board_directory.h"
#include "sim/state/flash_image_file.h"
#include "sim/state/staged_capsule_file.h"
#include "tests/sim/file_contents.h"
#include "tests/sim/test_directory.h"

namespace {

constexpr std::uint32_t kCapsuleSize = 0x1001000;
constexpr std::uint16_t kRomOffset = 0x1000;
constexpr std::uint8_t kMethodTwo = 2;

// A byte of the staged image in each part of the flash that flags decide
// on, set to a value the running image does not hold there; its record
// store is merged into the running one unless the store block is written
// whole.
constexpr std::uint32_t kCodeByte = 0xD90010;   // a code region
constexpr std::uint32_t kNvByte = 0x500010;     // the NVRAM region
constexpr std::uint32_t kSetupByte = 0x690010;  // the setup region, before its BSA_ block
constexpr std::uint32_t kStoreByte = 0x560010;  // the store block, before the record store
constexpr std::uint32_t kBsaPayloadByte = sim::kBsaBlockOffset + 8;
constexpr std::uint8_t kMark = 0x5A;

// A Setup byte that a program saved; cleared NVRAM holds it as shipped (0).
constexpr std::uint32_t kSavedSetupOffset = 0x10;

// The reference store's records with the payloads of two of them changed:
// a "SICF" record, which an update takes from the new image, and another,
// which it keeps from the running store.
std::vector<sim::StoreRecord> staged_store_records() {
  std::vector<sim::StoreRecord> records = sim::reference_store_records();
  for (sim::StoreRecord &record : records) {
    if (record.tag == "SICF" || record.tag == "BDSN") record.payload.back() ^= kMark;
  }
  return records;
}

// The running store's records but "SICF", then the staged image's "SICF".
std::vector<std::uint8_t> merged_store() {
  std::vector<sim::StoreRecord> records;
  for (const sim::StoreRecord &record : sim::reference_store_records()) {
    if (record.tag != "SICF") records.push_back(record);
  }
  for (const sim::StoreRecord &record : staged_store_records()) {
    if (record.tag == "SICF") records.push_back(record);
  }
  return sim::record_store(records);
}

std::vector<std::uint8_t> staged_image() {
  std::vector<std::uint8_t> image = sim::reference_firmware_image();
  for (std::uint32_t offset : {kCodeByte, kNvByte, kSetupByte, kStoreByte, kBsaPayloadByte})
    image[offset] = static_cast<std::uint8_t>(image[offset] ^ kMark);
  const std::vector<std::uint8_t> store = sim::record_store(staged_store_records());
  std::copy(store.begin(), store.end(), image.begin() + sim::kRecordStoreOffset);
  return image;
}

std::vector<std::uint8_t> capsule_of(const std::vector<std::uint8_t> &image) {
  std::vector<std::uint8_t> capsule(kCapsuleSize);
  sim::write_le(capsule, sim::kCapsuleImageSizeField, kCapsuleSize);
  sim::write_le(capsule, sim::kCapsuleRomOffsetField, kRomOffset);
  std::copy(image.begin(), image.end(), capsule.begin() + kRomOffset);
  return capsule;
}

std::shared_ptr<const sim::StagedCapsule> staged(std::uint32_t flags) {
  return std::make_shared<const sim::StagedCapsule>(
      sim::StagedCapsule{capsule_of(staged_image()), flags, kMethodTwo});
}

struct FlagsCase {
  const char *flags_named;
  std::uint32_t flags;
  bool code, nv, setup, store;
  bool bsa_from_image;
  bool nvram_cleared, update_flag;
};

constexpr std::uint32_t kPartial = sim::kUpdatePartial;
constexpr std::uint32_t kClearNv = sim::kUpdateClearNv;
constexpr std::uint32_t kNoPreserve = sim::kUpdateNoPreserve;
constexpr std::uint32_t kStoreBlock = sim::kUpdateStoreBlockWrite;
constexpr std::uint32_t kSetFlag = sim::kUpdateSetFlag;

const FlagsCase kFlagsCases[] = {
    {"none", 0, true, true, true, false, false, false, false},
    {"partial", kPartial, false, false, false, false, false, false, false},
    {"partial,clear-nv", kPartial | kClearNv, false, true, false, false, false, true, false},
    {"partial,no-preserve", kPartial | kNoPreserve, false, false, true, false, true, false, false},
    {"no-preserve", kNoPreserve, true, true, true, false, true, false, false},
    {"store-block-write", kStoreBlock, true, true, true, true, false, false, false},
    {"partial,store-block-write", kPartial | kStoreBlock, false, false, false, true, false, false, false},
    {"set-update-flag", kSetFlag, true, true, true, false, false, false, true},
    {"clear-nv,set-update-flag", kClearNv | kSetFlag, true, true, true, false, false, true, true},
};

class StagedCapsuleBoot : public TestDirectory {};

TEST_F(StagedCapsuleBoot, TheBootFlashesItAsItsFlagsSayAndForgetsIt) {
  const std::vector<std::uint8_t> running = sim::reference_firmware_image();
  const std::vector<std::uint8_t> image = staged_image();
  for (const FlagsCase &row : kFlagsCases) {
    SCOPED_TRACE(row.flags_named);
    sim::Board &board = sim::reset_board();
    ASSERT_TRUE(board.firmware().nvram().write_field(sim::kSetupVariable, kSavedSetupOffset, 1, 1));
    board.firmware().restore_staged_capsule(staged(row.flags));
    board.reset(sim::ResetCause::kWarmReset);

    const std::span<const std::uint8_t> flash = board.devices().flash().contents();
    const auto flashed = [&](std::uint32_t offset, bool expected) {
      EXPECT_EQ(flash[offset], expected ? image[offset] : running[offset]) << "at " << std::hex << offset;
    };
    flashed(kCodeByte, row.code);
    flashed(kNvByte, row.nv);
    flashed(kSetupByte, row.setup);
    flashed(kStoreByte, row.store);
    flashed(kBsaPayloadByte, row.bsa_from_image);
    const std::vector<std::uint8_t> store(flash.begin() + sim::kRecordStoreOffset,
                                          flash.begin() + sim::kRecordStoreOffset + sim::kRecordStoreSize);
    EXPECT_TRUE(store == (row.store ? std::vector<std::uint8_t>(
                                          image.begin() + sim::kRecordStoreOffset,
                                          image.begin() + sim::kRecordStoreOffset + sim::kRecordStoreSize)
                                    : merged_store()));
    EXPECT_EQ(board.firmware().nvram().read_field(sim::kSetupVariable, kSavedSetupOffset, 1),
              row.nvram_cleared ? 0u : 1u);
    EXPECT_EQ(board.firmware().nvram().bytes(sim::kUpdateFlagVariable),
              row.update_flag ? std::optional(std::vector<std::uint8_t>{sim::kUpdateFlagSet}) : std::nullopt);
    EXPECT_EQ(board.firmware().staged_capsule(), nullptr);
  }
}

// The directory keeps the staged capsule until a boot flashes it; then the
// new flash is its flash image and the capsule is gone, so that the next
// boot flashes nothing (a flash image written since stays as it is).
TEST_F(StagedCapsuleBoot, TheDirectoryKeepsItUntilOneBootFlashesIt) {
  // Flags that flash every byte the test marked.
  constexpr std::uint32_t kWholeImage = kNoPreserve | kStoreBlock;
  sim::load_board(directory());
  sim::board().firmware().restore_staged_capsule(staged(kWholeImage));
  sim::save_board(directory());
  EXPECT_EQ(entries(directory()),
            (std::vector<std::string>{"board.lock", "running.json", "staged-capsule.bin"}));

  sim::load_board(directory());
  ASSERT_NE(sim::board().firmware().staged_capsule(), nullptr);
  EXPECT_TRUE(*sim::board().firmware().staged_capsule() == *staged(kWholeImage));
  sim::board().reset(sim::ResetCause::kWarmReset);
  sim::save_board(directory());
  EXPECT_EQ(entries(directory()),
            (std::vector<std::string>{"board.lock", "flash.bin", "nvram.json", "running.json"}));
  const std::vector<std::uint8_t> image = staged_image();
  EXPECT_TRUE(contents(directory() / sim::kFlashImageFileName) == std::string(image.begin(), image.end()));

  const std::vector<std::uint8_t> &reference = sim::reference_firmware_image();
  write_file(directory() / sim::kFlashImageFileName, std::string(reference.begin(), reference.end()));
  sim::load_board(directory());
  EXPECT_EQ(sim::board().firmware().staged_capsule(), nullptr);
  sim::board().reset(sim::ResetCause::kPowerCycle);
  sim::save_board(directory());
  EXPECT_EQ(contents(directory() / sim::kFlashImageFileName),
            std::string(reference.begin(), reference.end()));
}

// Powered on by the load, the board boots and flashes the capsule; the
// program's save keeps what that boot did.
TEST_F(StagedCapsuleBoot, ABoardThatWasOffFlashesItAsItPowersOn) {
  std::filesystem::create_directories(directory());
  write_file(directory() / sim::kStagedCapsuleFileName, sim::staged_capsule_bytes(*staged(0)));
  sim::load_board(directory());
  EXPECT_EQ(sim::board().firmware().staged_capsule(), nullptr);
  sim::save_board(directory());
  EXPECT_FALSE(std::filesystem::exists(directory() / sim::kStagedCapsuleFileName));
  EXPECT_EQ(contents(directory() / sim::kFlashImageFileName)[kCodeByte],
            static_cast<char>(staged_image()[kCodeByte]));
}

// The staged file's head, then a capsule of `capsule_size` bytes whose own
// size field says `size_field` and whose image starts at `rom_offset`.
std::string staged_file(const std::string &magic, std::uint32_t version, std::uint32_t length,
                        std::uint32_t capsule_size, std::uint32_t size_field, std::uint16_t rom_offset) {
  std::vector<std::uint8_t> bytes(24 + capsule_size);
  sim::put_text(bytes, 0, magic);
  sim::write_le(bytes, 8, version);
  sim::write_le(bytes, 16, std::uint32_t{kMethodTwo});
  sim::write_le(bytes, 20, length);
  if (capsule_size >= 30) {
    sim::write_le(bytes, 24 + sim::kCapsuleImageSizeField, size_field);
    sim::write_le(bytes, 24 + sim::kCapsuleRomOffsetField, rom_offset);
  }
  return {bytes.begin(), bytes.end()};
}

struct DamageCase {
  const char *what;
  std::string bytes;
  const char *located;
};

TEST_F(StagedCapsuleBoot, ADamagedFileIsRefusedAtItsOffsetAndLeftAsItIs) {
  const DamageCase cases[] = {
      {"too short for its head", "TVSTAGED", "offset 0: not a staged capsule"},
      {"another kind of file", staged_file("TVSTAGEX", 1, 64, 64, 64, 0), "offset 0: not a staged capsule"},
      {"another version", staged_file("TVSTAGED", 2, 64, 64, 64, 0), "offset 8: version 2, not 1"},
      {"cut short", staged_file("TVSTAGED", 1, 65, 64, 64, 0), "offset 20: the capsule is 65 bytes"},
      {"longer than its head says", staged_file("TVSTAGED", 1, 63, 64, 64, 0),
       "offset 20: the capsule is 63"},
      {"a capsule of another size", staged_file("TVSTAGED", 1, 64, 64, kCapsuleSize, 0), "offset 48:"},
      {"an image past the capsule", staged_file("TVSTAGED", 1, 64, 64, 64, 0), "offset 52:"},
  };
  for (const DamageCase &row : cases) {
    SCOPED_TRACE(row.what);
    std::filesystem::create_directories(directory());
    const std::filesystem::path file = directory() / sim::kStagedCapsuleFileName;
    write_file(file, row.bytes);
    try {
      sim::load_board(directory());
      ADD_FAILURE() << "the file was taken";
    } catch (const sim::BoardStateError &error) {
      EXPECT_NE(std::string(error.what()).find(file.string() + ": " + row.located), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(contents(file), row.bytes);
  }
}

}  // namespace
