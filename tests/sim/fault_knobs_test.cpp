// Mappings and allocations that fail on purpose.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

using FaultKnobsTest = BoardTest;

// Maps 16 bytes and unmaps them again on success, so repeated calls do not pile up open mappings
// and each one counts as one request.
bool maps(XELT_PHYS physical) {
  XELT_HANDLE handle = nullptr;
  void *linear = MapPhysToLin(physical, 16, &handle);
  if (linear) UnmapPhysicalMemory(handle, linear);
  return linear != nullptr;
}

// The allocation is left open on purpose of the count: the test below relies on finding the
// successful ones still listed.
bool allocates() {
  XELT_HANDLE handle = nullptr;
  return AllocatePhysMemory(0x1000, &handle) != 0;
}

TEST_F(FaultKnobsTest, TheNthMappingFromNowFails) {
  // Both numbers count from this point, so requests 2 and 4 fail, not the second and then the
  // fourth after it. Failed requests count too and are logged with false.
  board().faults().fail_nth_mapping(2);
  board().faults().fail_nth_mapping(4);
  EXPECT_TRUE(maps(0x1000));
  EXPECT_FALSE(maps(0x1000));
  EXPECT_TRUE(maps(0x1000));
  EXPECT_FALSE(maps(0x2000));
  EXPECT_TRUE(maps(0x2000));
  EXPECT_THAT(board().log().of<sim::MemoryMap>(),
              ElementsAre(sim::MemoryMap{0x1000, 16, true}, sim::MemoryMap{0x1000, 16, false},
                          sim::MemoryMap{0x1000, 16, true}, sim::MemoryMap{0x2000, 16, false},
                          sim::MemoryMap{0x2000, 16, true}));
}

TEST_F(FaultKnobsTest, MappingsStartingAtAnAddressAlwaysFail) {
  board().faults().fail_mappings_at(0xE0000);
  EXPECT_FALSE(maps(0xE0000));
  EXPECT_FALSE(maps(0xE0000));
  EXPECT_TRUE(maps(0xE0001));
  // The 16 bytes from 0xDFFF8 run to 0xE0007 and include 0xE0000, yet succeed, because only the
  // start address is compared.
  EXPECT_TRUE(maps(0xDFFF8)) << "a mapping that only covers the address";
}

TEST_F(FaultKnobsTest, TheNthAllocationFromNowFails) {
  board().faults().fail_nth_allocation(1);
  EXPECT_FALSE(allocates());
  EXPECT_TRUE(allocates());
  // Counting begins again here: the two requests already made do not count, so the next one
  // succeeds and the one after it fails.
  board().faults().fail_nth_allocation(2);
  EXPECT_TRUE(allocates());
  EXPECT_FALSE(allocates());
  // Four requests were made and two failed, which leaves two open.
  EXPECT_EQ(board().memory().open_allocations().size(), 2u);
}

TEST_F(FaultKnobsTest, RequestsAreCountedFromOne) {
  // One means the next request, so zero names no request and is refused instead of being ignored.
  EXPECT_THROW(board().faults().fail_nth_mapping(0), std::invalid_argument);
  EXPECT_THROW(board().faults().fail_nth_allocation(0), std::invalid_argument);
}

}  // namespace
}  // namespace sim_test
