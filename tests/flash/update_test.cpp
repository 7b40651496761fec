// An update after its check: which regions it writes, the block count
// falling to 0, the preserved data of the running firmware in the new
// image, the record store, and the failures it reports.
#include <gmock/gmock.h>

#include "flash_board.h"
#include "sim/firmware/firmware_image.h"

namespace flash_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The flash offsets of blocks [first, first + size), 4 KB apart.
std::vector<std::uint32_t> Blocks(std::uint32_t first, std::uint32_t size) {
  std::vector<std::uint32_t> offsets;
  // The end is exclusive: Blocks(0x564000, 0x4000) gives 0x564000, 0x565000, 0x566000 and
  // 0x567000.
  for (std::uint32_t offset = first; offset < first + size; offset += 0x1000) offsets.push_back(offset);
  return offsets;
}

// Keeps the order of the parts, which matters because the tests compare whole sequences of written
// blocks.
std::vector<std::uint32_t> Concatenated(std::initializer_list<std::vector<std::uint32_t>> parts) {
  std::vector<std::uint32_t> all;
  for (const auto &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The upper half is written before the lower one, 48 blocks each, 96 in all.
const std::vector<std::uint32_t> kRegionSix =
    Concatenated({Blocks(0x530000, 0x30000), Blocks(0x500000, 0x30000)});
const std::vector<std::uint32_t> kRecordStore = Blocks(0x564000, 0x4000);

class UpdateTest : public FlashBoardTest {
 protected:
  // Returns the check's status without updating if the check fails. Reports and log are cleared in
  // between, so what a test reads afterwards comes from the update alone. Changes to the image or
  // the flash have to be made before the call.
  std::uint32_t CheckThenUpdate(std::uint32_t flags = 0) {
    const std::uint32_t status = Check(flags);
    if (status != 0) return status;
    ProgressRecorder::reports().clear();
    board().log().clear();
    return Update(flags, ProgressRecorder::callback());
  }
  // image is the start of a whole 16 MB image, either the caller's or the flash. The entire store
  // is replaced, so no earlier record survives.
  static void PutStore(std::uint8_t *image, const std::vector<sim::StoreRecord> &records) {
    std::ranges::copy(sim::record_store(records), image + sim::kRecordStoreOffset);
  }
  // Returns a copy, so a store taken before a call can be compared with the one after it.
  static Bytes Store(const std::uint8_t *image) {
    return {image + sim::kRecordStoreOffset, image + sim::kRecordStoreOffset + sim::kRecordStoreSize};
  }
};

TEST_F(UpdateTest, OverAnIdenticalImageOnlyTheUncomparedRegionAndTheStoreAreWritten) {
  ASSERT_EQ(Check(), 0u);
  ASSERT_EQ(library().block_count(), 2772);
  ProgressRecorder::reports().clear();
  ASSERT_EQ(Update(0, ProgressRecorder::callback()), 0u);
  EXPECT_EQ(WrittenBlocks(), Concatenated({kRegionSix, kRecordStore}));
  EXPECT_EQ(library().block_count(), 0);
  EXPECT_EQ(library().message(), "BIOS update successfully completed. ");
  EXPECT_TRUE(std::ranges::equal(flash().contents(), std::span(rom(), 0x1000000)));
  EXPECT_THAT(board().log().of<sim::Fault>(), testing::IsEmpty());
}

// From 2772, region 1 takes off 256 and leaves 2516, region 2 takes off 368 and leaves 2148, and
// so on. The 4 left after region 8 are the record store's blocks.
TEST_F(UpdateTest, SkippedRegionsTakeTheirValidationCountsOffTheBlockCount) {
  ASSERT_EQ(Check(), 0u);
  ProgressRecorder::reports().clear();
  ASSERT_EQ(Update(0, ProgressRecorder::callback()), 0u);
  // The count at each region's report: regions 1 to 5 skipped (256, 368,
  // 192, 256, 16 blocks), region 6 written (96), 7 and 8 skipped (64, 1520).
  EXPECT_THAT(CountsAtRegionReports(), testing::ElementsAre(2516, 2148, 1956, 1700, 1684, 1588, 1524, 4));
}

// Region 2 spans 0x170000 bytes from 0xD90000, but just the first 0x120000 are compared. A change
// at 0x11FFFF rewrites the whole region, while one at 0x120000 goes unnoticed.
TEST_F(UpdateTest, ARegionIsWrittenWhenItsComparedBytesDiffer) {
  struct Case {
    const char *difference;
    std::uint32_t offset;
    std::vector<std::uint32_t> written;
  };
  const Case cases[] = {
      {"top megabyte", 0xFFFFFF, Blocks(0xF00000, 0x100000)},
      {"first byte of region 2", 0xD90000, Blocks(0xD90000, 0x170000)},
      {"last compared byte of region 2", 0xD90000 + 0x11FFFF, Blocks(0xD90000, 0x170000)},
      {"last 0x50000 bytes of region 2", 0xD90000 + 0x120000, {}},
      {"region 8", 0x800000, Blocks(0x6D0000, 0x5F0000)},
      {"outside every region", 0x100000, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.difference);
    Start(sim::Scenario{});
    // Flipping a bit makes the byte differ from the flash whatever its value was.
    rom()[c.offset] ^= 0x01;
    ASSERT_EQ(CheckThenUpdate(), 0u);
    std::vector<std::uint32_t> written = WrittenBlocks();
    // Region 6 and the record store are written in every case, so they are removed to leave what
    // the changed byte caused.
    std::erase_if(written, [](std::uint32_t offset) {
      return (offset >= 0x500000 && offset < 0x560000) || (offset >= 0x564000 && offset < 0x568000);
    });
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(library().block_count(), 0);
  }
}

TEST_F(UpdateTest, PartialModeWritesOnlyTheStoreAndErasesNothingEarly) {
  ASSERT_EQ(CheckThenUpdate(kModePartial), 0u);
  EXPECT_EQ(WrittenBlocks(), kRecordStore);
  // Four erases for four written blocks, so nothing outside the store was erased either.
  EXPECT_EQ(CountSmi(sim::kSmiFlashErase), kRecordStore.size());
}

TEST_F(UpdateTest, StoreBlockWriteWritesTheWholeBlockFromTheImage) {
  PutStore(rom(), {{"NEW_", Bytes(8, 3)}});
  ASSERT_EQ(CheckThenUpdate(kModePartial | kModeStoreBlockWrite), 0u);
  EXPECT_EQ(WrittenBlocks(), Blocks(0x560000, 0x10000));
  EXPECT_EQ(Store(flash().contents().data()), Store(rom()));
}

TEST_F(UpdateTest, WithoutAnSicfRecordTheStoreBlockIsLeftAlone) {
  PutStore(rom(), {{"NEW_", Bytes(8, 3)}});
  const Bytes before = Store(flash().contents().data());
  ASSERT_EQ(CheckThenUpdate(), 0u);
  EXPECT_EQ(WrittenBlocks(), kRegionSix);
  EXPECT_EQ(Store(flash().contents().data()), before);
}

TEST_F(UpdateTest, TheStoreKeepsTheRunningRecordsWithTheNewSicfLast) {
  PutStore(flash().bytes().data(),
           {{"AAAA", Bytes(5, 0xA1)}, {"SICF", Bytes(8, 0x01)}, {"BBBB", Bytes(4, 0xB2)}});
  PutStore(rom(), {{"CCCC", Bytes(12, 0xC3)}, {"SICF", Bytes(6, 0x02)}});
  const Bytes merged =
      sim::record_store({{"AAAA", Bytes(5, 0xA1)}, {"BBBB", Bytes(4, 0xB2)}, {"SICF", Bytes(6, 0x02)}});
  ASSERT_EQ(Check(), 0u);
  EXPECT_EQ(Store(rom()), merged) << "the check merges into the caller's image";
  ASSERT_EQ(Update(), 0u);
  EXPECT_EQ(Store(flash().contents().data()), merged);
}

TEST_F(UpdateTest, AnSicfRecordEndingWithTheStoreIsMerged) {
  const struct {
    const char *where;
    std::vector<sim::StoreRecord> flash_records, image_records, merged;
  } cases[] = {
      {"a payload that fills the store",
       {},
       {{"SICF", Bytes(sim::kRecordStoreSize - 16, 0x02)}},
       {{"SICF", Bytes(sim::kRecordStoreSize - 16, 0x02)}}},
      {"merged beside a running record, filling the store",
       {{"BBBB", Bytes(4, 0xB2)}},
       {{"SICF", Bytes(sim::kRecordStoreSize - 28, 0x02)}},
       {{"BBBB", Bytes(4, 0xB2)}, {"SICF", Bytes(sim::kRecordStoreSize - 28, 0x02)}}},
      {"an empty record in the last 8 bytes",
       {},
       {{"AAAA", Bytes(sim::kRecordStoreSize - 24, 0xA1)}, {"SICF", {}}},
       {{"SICF", {}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.where);
    Start(sim::Scenario{});
    PutStore(flash().bytes().data(), c.flash_records);
    PutStore(rom(), c.image_records);
    ASSERT_EQ(Check(), 0u);
    EXPECT_EQ(Store(rom()), sim::record_store(c.merged));
  }
}

TEST_F(UpdateTest, StoreRecordsRunningPastTheStoreEndTheWalk) {
  // The running store's second record claims more bytes than the store has.
  PutStore(flash().bytes().data(), {{"AAAA", Bytes(4, 0xA1)}, {"LONG", Bytes(4, 0xEE)}});
  // A length equal to the whole store cannot fit, since this record begins 20 bytes into it.
  const std::uint32_t too_long = sim::kRecordStoreSize;
  // Skips the store's 8-byte header, then AAAA with its 8-byte header and 4 bytes of data, then
  // the 4-byte name of LONG, and so lands on its length.
  std::memcpy(flash().bytes().data() + sim::kRecordStoreOffset + 8 + 12 + 4, &too_long, 4);
  PutStore(rom(), {{"SICF", Bytes(4, 0x02)}});
  ASSERT_EQ(Check(), 0u);
  // AAAA was read before the bad record and is kept. LONG is dropped, and the merge still
  // succeeds.
  EXPECT_EQ(Store(rom()), sim::record_store({{"AAAA", Bytes(4, 0xA1)}, {"SICF", Bytes(4, 0x02)}}));
}

TEST_F(UpdateTest, AnSicfRecordRunningPastTheStoreIsNoRecord) {
  PutStore(rom(), {{"SICF", Bytes(4, 0x02)}});
  // So close to 2^32 that adding it to an offset in 32 bits wraps: 0xFFFFFFF0 + 0x10 is 0. A
  // bounds check that just added the two would accept the record.
  const std::uint32_t too_long = 0xFFFFFFF0;
  std::memcpy(rom() + sim::kRecordStoreOffset + 8 + 4, &too_long, 4);
  const Bytes before = Store(rom());
  ASSERT_EQ(CheckThenUpdate(), 0u);
  EXPECT_EQ(Store(rom()), before);
  EXPECT_EQ(WrittenBlocks(), kRegionSix);
}

TEST_F(UpdateTest, AMergedStoreThatWouldNotFitLeavesTheImageAndTheFlashStore) {
  PutStore(flash().bytes().data(), {{"FULL", Bytes(sim::kRecordStoreSize - 8 - 8 - 16, 0xF0)}});
  PutStore(rom(), {{"SICF", Bytes(64, 0x02)}});
  const Bytes image_store = Store(rom());
  const Bytes flash_store = Store(flash().contents().data());
  ASSERT_EQ(Check(), 0u);
  EXPECT_EQ(library().block_count(), 2768);
  EXPECT_EQ(Store(rom()), image_store);
  ASSERT_EQ(Update(), 0u);
  EXPECT_EQ(Store(flash().contents().data()), flash_store);
}

TEST_F(UpdateTest, TheRunningBoardSpecificBlockIsCopiedIntoTheImage) {
  std::fill_n(flash().bytes().data() + sim::kBsaBlockOffset + 8, sim::kBsaPayloadLength, 0x6B);
  ASSERT_EQ(CheckThenUpdate(), 0u);
  EXPECT_TRUE(std::all_of(rom() + sim::kBsaBlockOffset + 8,
                          rom() + sim::kBsaBlockOffset + 8 + sim::kBsaPayloadLength,
                          [](std::uint8_t byte) { return byte == 0x6B; }));
  EXPECT_EQ(flash().contents()[sim::kBsaBlockOffset + 8], 0x6B);
}

// The copy needs equal lengths in the flash and the image, so a difference of 4 bytes is enough to
// prevent it. The comparison covers the whole range from 0x690000 to 0x6CFFFF, not just the
// payload.
TEST_F(UpdateTest, TheBoardSpecificBlockIsLeftWhenTheLengthsDifferOrItIsNotWanted) {
  struct Case {
    const char *situation;
    std::uint32_t image_length;
    std::uint32_t mode;
  };
  const Case cases[] = {
      {"other length in the image", sim::kBsaPayloadLength + 4, 0},
      {"no preserve", sim::kBsaPayloadLength, kModeNoPreserve},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.situation);
    Start(sim::Scenario{});
    std::fill_n(flash().bytes().data() + sim::kBsaBlockOffset + 8, sim::kBsaPayloadLength, 0x6B);
    std::memcpy(rom() + sim::kBsaBlockOffset + 4, &c.image_length, 4);
    const Bytes before(rom() + 0x690000, rom() + 0x6D0000);
    ASSERT_EQ(Check(c.mode), 0u);
    EXPECT_EQ(Bytes(rom() + 0x690000, rom() + 0x6D0000), before);
  }
}

TEST_F(UpdateTest, ABoardSpecificLengthBeyondTheRegionCopiesNothing) {
  // Both blocks sit 0x100 bytes before the setup region's end: a payload of
  // 0xF8 bytes ends with the region, longer ones run into region 8.
  const std::uint32_t block = 0x6CFF00;
  const struct {
    std::uint32_t length;
    bool copied;
  } cases[] = {{0xF8, true}, {0xF9, false}, {0x10000, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.length);
    Start(sim::Scenario{});
    for (std::uint8_t *image : {flash().bytes().data(), rom()}) {
      std::fill_n(image + 0x690000, 0x40000, 0);
      std::memcpy(image + block, "BSA_", 4);
      std::memcpy(image + block + 4, &c.length, 4);
    }
    std::fill_n(flash().bytes().data() + block + 8, 0xF8, 0x6B);
    std::fill_n(flash().bytes().data() + 0x6D0000, 0x10000, 0x6B);
    Bytes expected(rom(), rom() + 0x1000000);
    if (c.copied) std::fill_n(expected.begin() + block + 8, 0xF8, 0x6B);
    ASSERT_EQ(Check(), 0u);
    EXPECT_TRUE(std::equal(expected.begin() + 0x690000, expected.begin() + 0x6E0000, rom() + 0x690000));
  }
}

// One failed request does not stop the update, because stopping midway would leave the flash half
// written. The error is kept and returned once the end request has been sent.
TEST_F(UpdateTest, AFailingWriteRunsTheSequenceToItsEndAndIsReported) {
  struct Case {
    const char *failure;
    bool erase;
    std::uint8_t post_code;
  };
  const Case cases[] = {{"write block", false, 0xDD}, {"erase block", true, 0xCC}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.failure);
    Start(sim::Scenario{});
    ASSERT_EQ(Check(kModeSetFtmFlag), 0u);
    board().log().clear();
    c.erase ? flash_service().fail_nth_erase(100) : flash_service().fail_nth_write(5);
    EXPECT_EQ(Update(kModeSetFtmFlag), 0x80000030u);
    EXPECT_EQ(library().message(), "BIOS update failed: flash erase or write error.");
    const Bytes post = PortBytes(0x80);
    // The failure's code appears once, for the one request that failed, and the closing 0xFF still
    // follows.
    EXPECT_EQ(std::ranges::count(post, c.post_code), 1);
    EXPECT_EQ(post.back(), 0xFF);
    EXPECT_EQ(CountSmi(sim::kSmiFlashWrite), 100u) << "every block still written";
    // The update was asked to set the flag, which would add a variable request after the end
    // request.
    EXPECT_EQ(SmiValues().back(), sim::kSmiFlashEnd) << "and no update flag set";
    EXPECT_EQ(board().devices().cmos().byte(0x6E), 0);
    EXPECT_EQ(library().block_count(), 0);
  }
}

// Bit 31 in the mode does not turn an update into a validation pass: the blocks are written just
// as with mode 0.
TEST_F(UpdateTest, AnUpdateCalledWithTheValidationBitIsAnUpdateAllTheSame) {
  ASSERT_EQ(Check(), 0u);
  ProgressRecorder::reports().clear();
  EXPECT_EQ(Update(0x80000000, ProgressRecorder::callback()), 0u);
  EXPECT_EQ(WrittenBlocks(), Concatenated({kRegionSix, kRecordStore}));
  EXPECT_EQ(library().block_count(), 0);
  EXPECT_EQ(library().message(), "BIOS update successfully completed. ");
}

TEST_F(UpdateTest, AStoreScratchBufferTheBoardCannotGiveFailsTheUpdateBeforeAnyWrite) {
  ASSERT_EQ(Check(), 0u);
  const Bytes before = flash_bytes();
  board().log().clear();
  // Set after the check, so the count starts with the update's own allocations. It spoils one
  // allocation, which lets the second update below succeed.
  board().faults().fail_nth_allocation(1);  // the update's first: the store merge's scratch
  EXPECT_EQ(Update(), 0x80000020u);
  EXPECT_EQ(library().message(), "Driver shell error.");
  EXPECT_EQ(CountSmi(sim::kSmiFlashErase) + CountSmi(sim::kSmiFlashWrite), 0u);
  EXPECT_EQ(flash_bytes(), before);
  EXPECT_EQ(Update(), 0u) << "the next update, with the buffer given, goes through";
}

// Here the firmware gives no status at all, and the missing answer must be reported like an error,
// not taken for success.
TEST_F(UpdateTest, FlashRequestsTheFirmwareNeverAnswersAreFailures) {
  ASSERT_EQ(Check(), 0u);
  flash_service().set_unanswered(true);
  EXPECT_EQ(Update(), 0x80000030u);
  EXPECT_EQ(library().message(), "BIOS update failed: flash erase or write error.");
}

TEST_F(UpdateTest, PostCodesMarkEachStep) {
  ASSERT_EQ(CheckThenUpdate(), 0u);
  // CheckThenUpdate clears the log after its check, so these are the update's codes alone.
  EXPECT_EQ(PortBytes(0x80), (Bytes{0xF0, 0xF6, 0xF7, 0xFE, 0xFF}));
  ProgressRecorder::reports().clear();
  // A new board starts with an empty log, so the second list is a check's alone. The order is
  // compared too, and 0xF9 comes before 0xF8.
  Start(sim::Scenario{});
  ASSERT_EQ(Check(), 0u);
  EXPECT_EQ(PortBytes(0x80), (Bytes{0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF9, 0xF8, 0xFE, 0xFF}));
}

}  // namespace
}  // namespace flash_test
