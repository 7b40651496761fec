// Physical allocations: contiguous RAM below 4 GB that the driver maps.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises the driver's physical allocator against the board's allocation pool, from the driver
// calls down to RAM and the event log. An allocation yields a physical address, with 0 meaning
// failure, and a handle that frees it; the address can then be mapped or looked up in the board's
// memory. The fixture's reset gives a test a full pool.
constexpr std::uint64_t kFourGigabytes = 1ull << 32;

using AllocationTest = BoardTest;

TEST_F(AllocationTest, AllocationIsZeroedRamBelow4GbThatMaps) {
  XELT_HANDLE allocation = nullptr;
  XELT_PHYS physical = AllocatePhysMemory(0x20000, &allocation);
  ASSERT_NE(physical, 0u);
  // Added in 64 bits, so an allocation that ends exactly at 4 GB compares as 0x100000000 and does
  // not wrap to 0.
  EXPECT_LE(std::uint64_t{physical} + 0x20000, kFourGigabytes);

  XELT_HANDLE mapping = nullptr;
  auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(physical, 0x20000, &mapping));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(std::all_of(bytes, bytes + 0x20000, [](std::uint8_t b) { return b == 0; }));
  // Writes the last four bytes, 0x20000 - 4 = 0x1FFFC, to show that the mapping reaches the end of
  // the allocation and that writes through it land in the board's RAM.
  std::memcpy(bytes + 0x1FFFC, "\x01\x02\x03\x04", 4);
  EXPECT_THAT(board().memory().ram_bytes(physical + 0x1FFFC, 4), ElementsAre(1, 2, 3, 4));
  UnmapPhysicalMemory(mapping, bytes);
}

TEST_F(AllocationTest, AllocationsDoNotOverlap) {
  const std::uint32_t sizes[] = {17, 0x20000, 512, 0x10000, 256};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  for (std::uint32_t size : sizes) {
    XELT_HANDLE handle = nullptr;
    XELT_PHYS physical = AllocatePhysMemory(size, &handle);
    ASSERT_NE(physical, 0u);
    ranges.emplace_back(physical, physical + size);
  }
  std::sort(ranges.begin(), ranges.end());
  // Once sorted by start, only neighbours need comparing. Ends are exclusive, so a range may start
  // exactly where the one before it ends.
  for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);
}

TEST_F(AllocationTest, FreedMemoryIsReusedAndItsHandleIsGone) {
  XELT_HANDLE first = nullptr;
  XELT_PHYS physical = AllocatePhysMemory(0x1000, &first);
  // Dirties the memory first; otherwise the check for a zeroed second allocation would prove
  // nothing.
  board().memory().ram_bytes(physical, 1)[0] = 0xAA;
  EXPECT_EQ(FreePhysMemory(first), 1);
  // The refused second free is logged as a fault and not as another MemoryFree, which the log
  // checks below rely on.
  EXPECT_EQ(FreePhysMemory(first), 0) << "a second free of the same handle";

  XELT_HANDLE second = nullptr;
  EXPECT_EQ(AllocatePhysMemory(0x1000, &second), physical);
  EXPECT_EQ(board().memory().ram_bytes(physical, 1)[0], 0) << "a new allocation starts zeroed";
  EXPECT_THAT(board().log().of<sim::MemoryFree>(), ElementsAre(sim::MemoryFree{physical, 0x1000}));
  EXPECT_EQ(board().log().of<sim::Fault>().size(), 1u);
}

TEST_F(AllocationTest, RequestsThePoolCannotHoldFail) {
  XELT_HANDLE handle = nullptr;
  const auto pool_size = static_cast<std::uint32_t>(sim::kAllocationPool.size);
  // The failing requests come first, so the whole-pool request after them also shows that they
  // used nothing up. They are logged too, with address 0.
  EXPECT_EQ(AllocatePhysMemory(pool_size + 1, &handle), 0u);
  EXPECT_EQ(AllocatePhysMemory(0, &handle), 0u);
  EXPECT_NE(AllocatePhysMemory(pool_size, &handle), 0u) << "the whole pool at once";
  XELT_HANDLE more = nullptr;
  EXPECT_EQ(AllocatePhysMemory(1, &more), 0u) << "nothing left";
  EXPECT_THAT(
      board().log().of<sim::MemoryAllocate>(),
      ElementsAre(sim::MemoryAllocate{pool_size + 1, 0}, sim::MemoryAllocate{0, 0},
                  sim::MemoryAllocate{pool_size, sim::kAllocationPool.base}, sim::MemoryAllocate{1, 0}));
}

TEST(AllocationWithoutPool, EveryAllocationFails) {
  sim::reset_board(sim::Scenario{.allocation_pool = {}});
  XELT_HANDLE handle = nullptr;
  EXPECT_EQ(AllocatePhysMemory(0x1000, &handle), 0u);
  EXPECT_THAT(sim::board().memory().open_allocations(), IsEmpty());
}

}  // namespace
}  // namespace sim_test
