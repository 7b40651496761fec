// The arena is process-wide state that only grows, so its whole life is one
// test in an executable of its own.
#include "items/core/arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catalogue.h"
#include "items/core/chain.h"
#include "items/core/item.h"
#include "items/core/item_references.h"
#include "sim/board/board.h"

namespace {

constexpr ItemSlot kLateSlot = 0;
constexpr Step kLateSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kLateSlot, {.id = 0x7F0600A0, .flags = ITEM_FLAG_READ_ONLY}),
};

TEST(ItemArena, HandsOutBlocksBackToBackUntilItsEndAndNeverAfter) {
  auto *first = static_cast<unsigned char *>(AllocateItemBlock(64));
  ASSERT_NE(first, nullptr);
  auto *second = static_cast<unsigned char *>(AllocateItemBlock(3));
  EXPECT_EQ(second, first + 64);
  auto *third = static_cast<unsigned char *>(AllocateItemBlock(kItemBlockAlignment));
  EXPECT_EQ(third, second + kItemBlockAlignment) << "blocks are padded to the item alignment";

  const std::uint32_t used = 64 + 2 * kItemBlockAlignment;
  auto *last = static_cast<unsigned char *>(AllocateItemBlock(kItemArenaSize - used));
  EXPECT_EQ(last, third + kItemBlockAlignment) << "a request ending exactly at the arena's end succeeds";

  EXPECT_EQ(AllocateItemBlock(1), nullptr);
  EXPECT_EQ(AllocateItemBlock(0), nullptr) << "once a request failed every later one fails";
  EXPECT_EQ(AllocateItemBlock(0xFFFFFFFF), nullptr);
  EXPECT_EQ(AllocateItemBlock(8), nullptr);

  // A step that gets no block builds, stores and registers nothing.
  sim::reset_board();
  host::Catalogue::instance().clear();
  RunChain(ChainOf(kLateSteps));
  EXPECT_EQ(ItemReference(kLateSlot), nullptr);
  EXPECT_EQ(host::Catalogue::instance().size(), 0u);
  EXPECT_EQ(sim::board().debug().lines(), std::vector<std::string>{"to initialize item 7F0600A0\r\n"});
}

}  // namespace
