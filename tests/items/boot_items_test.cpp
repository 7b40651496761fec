// The boot options through the loaded library and the host, against the
// board's firmware variables.
#include <gtest/gtest.h>

#include "tests/items/loaded_library.h"
#include "tests/items/setting_offsets.h"

namespace {

class BootItems : public LoadedLibrary {
 protected:
  // Asks for the current board on each call instead of keeping a reference, so a test can use it
  // before and after Reload().
  static sim::Nvram &nvram() { return sim::board().firmware().nvram(); }
  // Counts the port writes in the board's log, whichever port they went to, so a test that expects
  // none has to clear the log first.
  static std::size_t Smis() { return sim::board().log().of<sim::PortWrite>().size(); }
};

TEST_F(BootItems, DescribeAsTheBoardOffersThem) {
  const ITEM_INFO enter = catalogue().describe(catalogue().position_of(ITEM_ID{0x10070002}));
  EXPECT_STREQ(enter.name, "Enter Bios Setting");
  EXPECT_EQ(enter.flags, 0u);
  EXPECT_EQ(enter.step, 1);
  EXPECT_EQ(enter.count, 2);

  const ITEM_INFO g3 = catalogue().describe(catalogue().position_of(ITEM_ID{0x10080004}));
  EXPECT_STREQ(g3.name, "Boot mode afer G3");
  // The two label checks below index the array, so a different count ends the test here.
  ASSERT_EQ(g3.count, 2);
  EXPECT_STREQ(g3.labels[0], "Normal Boot");
  EXPECT_STREQ(g3.labels[1], "Fast Boot");
  EXPECT_STREQ(catalogue().describe(catalogue().position_of("Fast Boot")).labels[1], "Auto");
}

TEST_F(BootItems, EnterBiosSettingSetsTheBootToSetupBitAndCannotBeRead) {
  // A neighbouring bit is set beforehand, so that a write replacing the whole byte would show:
  // 0x04 with bit 0 added gives 0x05, a plain overwrite 0x01.
  nvram().write_field(sim::kOsIndicationsVariable, 0, 1, 0x04);
  const std::size_t enter = catalogue().position_of("Enter Bios Setting");
  EXPECT_EQ(catalogue().read(enter).status, STS_NOT_IMPLEMENTED);
  EXPECT_EQ(catalogue().write(enter, 0, 0).status, STS_SUCCESS) << "every write asks, a value of 0 included";
  EXPECT_EQ(nvram().read_field(sim::kOsIndicationsVariable, 0, 1), 0x05u);
  // Bit 0 is already set by now; the byte has to stay 0x05, where toggling the bit would give 0x04
  // and adding 1 would give 0x06.
  catalogue().write(enter, 1, ITEM_REQ_SAVE);
  EXPECT_EQ(nvram().read_field(sim::kOsIndicationsVariable, 0, 1), 0x05u);
}

// The write reads the byte (the mailbox mapped for the block, then for its
// answer) and writes it back (mapped once more): whichever request could
// not be delivered, the write answers no status, and the byte's other bits
// are never lost to a byte that could not be read.
TEST_F(BootItems, EnterBiosSettingKeepsTheOtherBitsWhenARequestIsNotDelivered) {
  const std::size_t enter = catalogue().position_of("Enter Bios Setting");
  for (const unsigned refused : {1u, 2u, 3u}) {
    SCOPED_TRACE(refused);
    // Each round ends with a successful write that leaves 0x05, so the byte is put back to 0x04
    // before the next mapping is refused.
    nvram().write_field(sim::kOsIndicationsVariable, 0, 1, 0x04);
    sim::board().faults().fail_nth_mapping(refused);
    EXPECT_EQ(catalogue().write(enter, 1, 0).status, STS_NOT_SET);
    EXPECT_EQ(nvram().read_field(sim::kOsIndicationsVariable, 0, 1), 0x04u);
    // The refusal is used up by the failed write: this one maps the mailbox again without arming
    // anything and must get through.
    EXPECT_EQ(catalogue().write(enter, 1, 0).status, STS_SUCCESS) << "the write after";
    EXPECT_EQ(nvram().read_field(sim::kOsIndicationsVariable, 0, 1), 0x05u);
  }
}

TEST_F(BootItems, FastBootReadsItsSetupByteAndMarksTheDefault) {
  const std::size_t fastBoot = catalogue().position_of("Fast Boot");
  const ITEM_STATUS atDefault = catalogue().read(fastBoot);
  EXPECT_EQ(atDefault.status, STS_SUCCESS | STS_DEFAULT);
  EXPECT_EQ(atDefault.value, 0);

  // The byte is changed in the variable itself, not through the item, so the 1 read after the
  // reload can only come from the store. The position is looked up again for the reloaded library.
  nvram().write_field(sim::kSetupVariable, kFastBootOffset, 1, 1);
  Reload();
  const ITEM_STATUS set = catalogue().read(catalogue().position_of("Fast Boot"));
  EXPECT_EQ(set.status, STS_SUCCESS);
  EXPECT_EQ(set.value, 1);
}

TEST_F(BootItems, BootModeAfterG3IsSavedOnlyWhenAsked) {
  const std::size_t g3 = catalogue().position_of("Boot mode afer G3");
  sim::board().log().clear();
  // Without ITEM_REQ_SAVE the write still answers success, so only the port log and the stored
  // byte tell that nothing was saved.
  EXPECT_EQ(catalogue().write(g3, 1, 0).status, STS_SUCCESS);
  EXPECT_EQ(Smis(), 0u);
  EXPECT_EQ(nvram().read_field(sim::kSetupVariable, kBootModeAfterG3Offset, 1), 0u);

  EXPECT_EQ(catalogue().write(g3, 1, ITEM_REQ_SAVE).status, STS_SUCCESS);
  EXPECT_EQ(nvram().read_field(sim::kSetupVariable, kBootModeAfterG3Offset, 1), 1u);
  const ITEM_STATUS read = catalogue().read(g3);
  EXPECT_EQ(read.value, 1);
  // The comparison is exact: STS_DEFAULT must be absent, since 1 is not this item's default.
  EXPECT_EQ(read.status, STS_SUCCESS);
}

}  // namespace
