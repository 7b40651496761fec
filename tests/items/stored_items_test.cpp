// Stored settings against the board's firmware and CMOS: the cached read,
// the saving write, the CMOS banks, the LED switch and the base clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "items/settings/stored_item.h"
#include "items/settings/variable_item.h"
#include "sim/board/board.h"
#include "sim/firmware/acpi_table_image.h"

namespace {

const sim::VariableName kLedSetup{u"SetupLedData", sim::kBoardSetupGuid};
// Field widths are given in bytes.
constexpr std::int32_t kByte = 1;
constexpr std::int32_t kDword = 4;
// The value word of the variable request in the mailbox.
constexpr std::uint64_t kRequestValueWord = sim::kMailboxAddress + 8;

// The board as shipped; the library's table caches stay valid across boards
// because every fresh board lays its tables out the same way.
class StoredItems : public testing::Test {
 protected:
  // Runs before each test creates its items, so no item carries a cached value over from an
  // earlier board.
  void SetUp() override { sim::reset_board(); }
  static sim::Nvram &nvram() { return sim::board().firmware().nvram(); }
  // Counts port writes of any kind. It equals the number of SMIs just for items that do no other
  // port output, and after the log has been cleared.
  static std::size_t Smis() { return sim::board().log().of<sim::PortWrite>().size(); }
  // Takes the raw word from the mailbox, before an item has narrowed it to its field width.
  static std::uint32_t LastFirmwareAnswer() {
    std::uint32_t value = 0;
    std::memcpy(&value, sim::board().memory().ram_bytes(kRequestValueWord, sizeof value).data(),
                sizeof value);
    return value;
  }

  static ITEM_STATUS Read(C_ITEM &item) {
    ITEM_STATUS record{};
    // Starting from STS_NOT_SET makes it visible when an item returns without setting a status,
    // which a zeroed or successful start value could hide.
    record.status = STS_NOT_SET;
    item.GetItem(&record);
    return record;
  }
  static ITEM_STATUS Write(C_ITEM &item, std::int32_t value, std::uint32_t request) {
    ITEM_STATUS record{};
    record.status = STS_NOT_SET;
    record.value = value;
    record.request = request;
    item.SetItem(&record);
    return record;
  }
};

TEST_F(StoredItems, TheFirstReadAsksTheFirmwareAndLaterReadsAnswerFromTheCache) {
  nvram().write_field(sim::kSetupVariable, 1, 1, 1);
  C_SETUP_ITEM item({.id = 0x10080003, .default_value = 1, .count = 2}, kByte, 1);
  sim::board().log().clear();
  const ITEM_STATUS first = Read(item);
  EXPECT_EQ(first.status, STS_SUCCESS | STS_DEFAULT);
  EXPECT_EQ(first.value, 1);
  EXPECT_EQ(Smis(), 1u);

  nvram().write_field(sim::kSetupVariable, 1, 1, 0);
  const ITEM_STATUS second = Read(item);
  EXPECT_EQ(second.status, STS_SUCCESS | STS_DEFAULT) << "no read-back: the cache holds the first answer";
  EXPECT_EQ(second.value, 1);
  EXPECT_EQ(Smis(), 1u);
}

TEST_F(StoredItems, OnlyASavingWriteReachesTheStore) {
  C_SETUP_ITEM item({.id = 0x10080004, .count = 2}, kByte, 3318);
  EXPECT_EQ(Read(item).value, 0);
  sim::board().log().clear();

  EXPECT_EQ(Write(item, 1, ITEM_REQ_APPLY).status, STS_SUCCESS);
  EXPECT_EQ(Smis(), 0u);
  EXPECT_EQ(nvram().read_field(sim::kSetupVariable, 3318, 1), 0u);
  EXPECT_EQ(Read(item).value, 0) << "the cache is unchanged too";

  EXPECT_EQ(Write(item, 1, ITEM_REQ_SAVE).status, STS_SUCCESS);
  EXPECT_EQ(Smis(), 1u);
  EXPECT_EQ(nvram().read_field(sim::kSetupVariable, 3318, 1), 1u);
  const ITEM_STATUS after = Read(item);
  EXPECT_EQ(after.value, 1);
  EXPECT_EQ(after.status, STS_SUCCESS) << "1 is not the default";
  EXPECT_EQ(Smis(), 1u);
}

TEST_F(StoredItems, AFieldWithAllBitsSetIsReadAgainNextTime) {
  nvram().write_field(sim::kSetupVariable, 0x20, 4, 0xFFFFFFFF);
  C_SETUP_ITEM item({.id = 0x7F060001}, kDword, 0x20);
  sim::board().log().clear();
  EXPECT_EQ(Read(item).value, -1);
  EXPECT_EQ(Read(item).value, -1);
  EXPECT_EQ(Smis(), 2u);
}

TEST_F(StoredItems, FieldsAreReadAtTheirOffsetAndWidth) {
  nvram().write_field(sim::kSetupVariable, 0x40, 4, 0xFFFF1234);
  C_SETUP_ITEM word({.id = 0x7F060002}, 2, 0x40);
  C_SETUP_ITEM byte({.id = 0x7F060003}, kByte, 0x41);
  EXPECT_EQ(Read(word).value, 0x1234);
  EXPECT_EQ(Read(byte).value, 0x12);
}

TEST_F(StoredItems, AFieldIsNarrowedToItsWidthWhateverTheFirmwareLeavesAboveIt) {
  sim::reset_board(sim::Scenario{.variable_answer = sim::VariableAnswer::kGarbageAboveWidth});
  nvram().write_field(sim::kSetupVariable, 0x40, 2, 0x1234);
  C_SETUP_ITEM word({.id = 0x7F060002}, 2, 0x40);
  EXPECT_EQ(Read(word).value, 0x1234);
  EXPECT_EQ(LastFirmwareAnswer(), 0xFFFF1234u);
}

TEST_F(StoredItems, CmosFieldsUseTheBankOfTheirIndex) {
  sim::Cmos &cmos = sim::board().devices().cmos();
  cmos.set_byte(0x85, 0xA6);
  cmos.set_byte(0x10, 0x33);
  // The last three arguments are index, shift and mask. Reading gives (0xA6 >> 2) & 3 = 1. Writing
  // 2 clears bits 3..2, leaving 0xA2, and sets 2 << 2, giving 0xAA.
  C_CMOS_ITEM upper({.id = 0x7F060004}, 0x85, 2, 3);
  C_CMOS_ITEM lower({.id = 0x7F060005}, 0x10, 0, 0xFF);
  EXPECT_EQ(Read(upper).value, 1) << "bits 3..2 of 0xA6";
  EXPECT_EQ(Read(lower).value, 0x33);

  sim::board().log().clear();
  Write(upper, 2, ITEM_REQ_SAVE);
  Write(lower, 0x5A, ITEM_REQ_SAVE);
  EXPECT_EQ(cmos.byte(0x85), 0xAA) << "only the field's bits change";
  EXPECT_EQ(cmos.byte(0x10), 0x5A);
  const std::vector<sim::PortWrite> writes = sim::board().log().of<sim::PortWrite>();
  // Index 0x85 goes through ports 0x72 and 0x73, index 0x10 through 0x70 and 0x71.
  const std::vector<sim::PortWrite> expectedWrites = {
      {0x72, 1, 0x85}, {0x73, 1, 0xAA}, {0x70, 1, 0x10}, {0x71, 1, 0x5A}};
  EXPECT_EQ(writes, expectedWrites) << "the index goes out once, unchanged, bit 7 included";
  const std::vector<sim::PortRead> reads = sim::board().log().of<sim::PortRead>();
  // One read per write: the old byte is fetched first so that bits outside the mask survive, even
  // where the mask covers the whole byte.
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].port, 0x73);
  EXPECT_EQ(reads[1].port, 0x71);
}

// The stored byte holds the switch together with its companion, so a write has to keep the
// companion's state: 2 becomes 1, not 0. The request is 0, which means the save bit is not needed
// here.
TEST_F(StoredItems, AnLedSwitchDecodesItsStoredByteAndWritesUnderTheGlobalLock) {
  nvram().write_field(kLedSetup, 5, 1, 2);
  C_LED_SWITCH_ITEM led({.id = 0x13070001, .count = 2}, kByte, 5);
  EXPECT_EQ(Read(led).value, 1) << "stored 2: on, companion off";

  sim::board().log().clear();
  EXPECT_EQ(Write(led, 0, 0).status, STS_SUCCESS);
  EXPECT_EQ(nvram().read_field(kLedSetup, 5, 1), 1u) << "off with companion off is stored as 1";
  EXPECT_FALSE(sim::board().log().of<sim::PortRead>().empty()) << "the lock's PM1 check";
  EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u) << "released again";
  EXPECT_EQ(Read(led).value, 0);
}

TEST_F(StoredItems, AnLedSwitchThatCannotGetTheLockSetsNoStatusAndKeepsItsState) {
  nvram().write_field(kLedSetup, 5, 1, 2);
  C_LED_SWITCH_ITEM led({.id = 0x13070001, .count = 2}, kByte, 5);
  // Taken with no end to the holding, so the item's wait for the lock runs out.
  ASSERT_TRUE(sim::board().firmware().global_lock().take(std::nullopt));
  // The record keeps the STS_NOT_SET it started with, so a caller that does not preset the status
  // cannot notice the failure. Neither the variable nor the cached state changes.
  EXPECT_EQ(Write(led, 0, ITEM_REQ_SAVE).status, STS_NOT_SET);
  EXPECT_EQ(nvram().read_field(kLedSetup, 5, 1), 2u);
  EXPECT_EQ(Read(led).value, 1);
}

TEST_F(StoredItems, TheBaseClockAnswersWithoutItsStore) {
  C_OCMR_ITEM_BCLK bclk({.id = 0x03010010}, kByte, 0);
  EXPECT_EQ(sim::board().debug().lines().back(), "C_OCMR_ITEM_BCLK::C_OCMR_ITEM_BCLK");
  sim::board().log().clear();
  ITEM_STATUS record{};
  // A recognisable number shows that GetItem leaves the caller's value as it was and sets just the
  // status.
  record.value = 1234;
  bclk.GetItem(&record);
  EXPECT_EQ(record.status, STS_SUCCESS);
  EXPECT_EQ(record.value, 1234);
  record.request = ITEM_REQ_SAVE;
  bclk.SetItem(&record);
  EXPECT_EQ(record.status, STS_SUCCESS);
  // No port write means no SMI, so the save request did not reach the firmware although it
  // reported success.
  EXPECT_TRUE(sim::board().log().of<sim::PortWrite>().empty());
}

}  // namespace
