// What a pass costs the board: each reads the flash through one mapping of
// its 16 MB and one of the running firmware's top megabyte, and a second
// pass leaves no more open than the first.
#include <gmock/gmock.h>

#include <functional>
#include <optional>

#include "flash_board.h"
#include "sim/devices/flash/flash_device.h"

namespace flash_test {
namespace {

class RequestCostTest : public FlashBoardTest {
 protected:
  static std::size_t MappingsOf(std::uint64_t physical) {
    std::size_t count = 0;
    for (const sim::MemoryMap &map : board().log().of<sim::MemoryMap>()) count += map.physical == physical;
    return count;
  }
};

TEST_F(RequestCostTest, EachPassMapsTheFlashOnceAndLeavesNothingMoreOpen) {
  std::vector<std::uint8_t> image(sim::kFlashSize);
  std::uint32_t size = sim::kFlashSize;
  struct Case {
    const char *pass;
    bool afterCheck;  // an update follows the check of its capsule
    std::function<std::uint32_t()> run;
  };
  const Case cases[] = {
      {"check", false, [&] { return Check(); }},
      {"update over the same image", true, [&] { return Update(); }},
      // The read-back is for a firmware without a capsule service.
      {"read back", false,
       [&] {
         capsule_service().remove();
         return library().get_image(image.data(), &size);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pass);
    Start(sim::Scenario{});
    std::optional<sim::LeakReport> afterFirst;
    for (int pass = 0; pass < 2; ++pass) {
      if (c.afterCheck) {
        ASSERT_EQ(Check(), 0u);
      }
      board().log().clear();
      ASSERT_EQ(c.run(), 0u);
      EXPECT_EQ(MappingsOf(sim::kFlashBase), 1u);
      EXPECT_EQ(MappingsOf(sim::kFlashTopWindowBase), 1u);
      if (!afterFirst) afterFirst = board().leaks();
    }
    EXPECT_EQ(board().leaks().mappings.size(), afterFirst->mappings.size()) << board().leaks();
    EXPECT_EQ(board().leaks().allocations.size(), afterFirst->allocations.size()) << board().leaks();
  }
}

}  // namespace
}  // namespace flash_test
