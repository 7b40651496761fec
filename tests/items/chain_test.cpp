// The chain runner on chains of the tests' own: what a visible, a hidden and
// an internal step do, and what the wrappers do with an item that answers
// nothing.
#include "items/core/chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catalogue.h"
#include "items/core/item.h"
#include "items/core/item_calls.h"
#include "items/core/item_references.h"
#include "sim/board/board.h"

namespace {

// Finds at construction that its feature is absent and hides itself.
class HidingItem : public C_ITEM {
 public:
  // The base constructor has to fill info_ before the flag is added. Setting it during
  // construction is early enough for the chain, which then traces the item as internal and keeps
  // it out of the catalogue.
  explicit HidingItem(const ITEM_INFO &descriptor) : C_ITEM(descriptor) { info_.flags |= ITEM_FLAG_HIDDEN; }
  void GetItem(ITEM_STATUS *status) override {
    status->value = 5;
    status->status = STS_SUCCESS;
  }
};

// Returns without a status, as an item does that cannot get its lock.
class SilentItem : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void GetItem(ITEM_STATUS *status) override { status->value = 9; }
};

// Fills a descriptor word from the hardware at construction.
class DefaultFillingItem : public C_CONSTANT_ITEM {
 public:
  DefaultFillingItem(const ITEM_INFO &descriptor, std::int32_t found) : C_CONSTANT_ITEM(descriptor) {
    SetDefaultValue(found);
  }
};

// Each slot is the handle under which a step leaves its item, and ItemReference later finds the
// item by it, whether or not the host can see it.
enum TestSlot : ItemSlot { kConstantSlot, kHiddenSlot, kInternalSlot, kSilentSlot, kFillingSlot };

// Step order fixes both trace order and catalogue positions. The extra template arguments reach
// the item's constructor after the descriptor, so 42 arrives as found in DefaultFillingItem.
constexpr Step kTestSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kConstantSlot,
                                 {.id = 0x7F0600A0, .flags = ITEM_FLAG_READ_ONLY, .default_value = 4}),
    VisibleItem<HidingItem>(kHiddenSlot, {.id = 0x7F070001, .name = "Hidden"}),
    InternalItem<C_FIXED_VALUE_ITEM, 11>(kInternalSlot, 0x7F240002),
    VisibleItem<SilentItem>(kSilentSlot, {.id = 0x7F060003, .name = "Silent"}),
    VisibleItem<DefaultFillingItem, 42>(kFillingSlot, {.id = 0x7F060004, .name = "Filled", .count = 2}),
};

class TestChain : public testing::Test {
 protected:
  // The catalogue is one shared instance, so it is emptied before the chain runs; otherwise items
  // of an earlier test would shift the positions used below.
  void SetUp() override {
    sim::reset_board();
    host::Catalogue::instance().clear();
    RunChain(ChainOf(kTestSteps));
  }
  static host::Catalogue &catalogue() { return host::Catalogue::instance(); }
};

// Four visible steps leave two lines each, and the internal step leaves none.
TEST_F(TestChain, TracesEachVisibleStepAndRegistersOnlyUnhiddenItems) {
  const std::vector<std::string> expected = {
      "to initialize item 7F0600A0\r\n", "register item 7F0600A0\r\n",
      "to initialize item 7F070001\r\n", "register internal item 7F070001\r\n",
      "to initialize item 7F060003\r\n", "register item 7F060003\r\n",
      "to initialize item 7F060004\r\n", "register item 7F060004\r\n",
  };
  EXPECT_EQ(sim::board().debug().lines(), expected);
  // Asserted, not expected, because the lines below index up to position 2.
  ASSERT_EQ(catalogue().size(), 3u);
  EXPECT_EQ(catalogue().describe(0).id, 0x7F0600A0u);
  EXPECT_EQ(catalogue().describe(1).id, 0x7F060003u);
  EXPECT_EQ(catalogue().describe(2).id, 0x7F060004u);
}

// Hidden and internal items take no position, so the filling item, fifth in the chain, is at 2.
TEST_F(TestChain, DescribeGivesTheDescriptorAsTheConstructorLeftIt) {
  const ITEM_INFO filled = catalogue().describe(2);
  EXPECT_EQ(filled.default_value, 42);
  EXPECT_STREQ(filled.name, "Filled");
  EXPECT_EQ(filled.count, 2);
  EXPECT_EQ(catalogue().read(2).value, 42);
}

TEST_F(TestChain, HiddenAndInternalItemsStayUsableByOtherItems) {
  ITEM_STATUS record{};
  CallGetItem(ItemReference(kHiddenSlot), &record);
  EXPECT_EQ(record.status, STS_SUCCESS);
  EXPECT_EQ(record.value, 5);

  CallGetItem(ItemReference(kInternalSlot), &record);
  EXPECT_EQ(record.value, 11);
  ITEM_INFO internal{};
  ItemReference(kInternalSlot)->GetInfo(&internal);
  EXPECT_EQ(internal.id, 0x7F240002u);
  EXPECT_EQ(internal.flags, 0u) << "an internal item's descriptor carries only its id";
}

// Position 1 is the silent item. Clearing the log first drops the chain's own traces, so the one
// line left comes from the read.
TEST_F(TestChain, AnItemThatSetsNoStatusReturnsAtOnceWithTheRecordAsItLeftIt) {
  sim::board().debug().clear();
  const ITEM_STATUS read = catalogue().read(1);
  EXPECT_EQ(read.status, STS_NOT_SET);
  EXPECT_EQ(read.value, 9);
  EXPECT_EQ(sim::board().debug().lines(), std::vector<std::string>{"item 7F060003 set no status\r\n"});
}

// A plain TEST, because the fixture would already have run the test steps.
TEST(EmptyChain, RunsNoStep) {
  sim::reset_board();
  host::Catalogue::instance().clear();
  RunChain(kEmptyChain);
  EXPECT_TRUE(sim::board().debug().lines().empty());
  EXPECT_EQ(host::Catalogue::instance().size(), 0u);
}

}  // namespace
