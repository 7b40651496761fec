#include "items/core/arena.h"

#include <gtest/gtest.h>

namespace {

// The arena is process-wide state that only grows, so its whole life is one test.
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
}

}  // namespace
