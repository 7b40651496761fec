// What a library leaves open: the leak report.
#include <gmock/gmock.h>

#include <sstream>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using LeakReportTest = BoardTest;

// Mappings and allocations are opened through the driver calls, some are left open on purpose, and
// the board's leak report is checked as data, as printed text and as stderr output when the board
// is replaced. The report is taken afresh at each call to leaks(), so closing something removes it
// from the next report.
TEST_F(LeakReportTest, ListsWhatIsStillOpenWithItsAddressAndLength) {
  XELT_HANDLE released = nullptr, kept = nullptr, allocation = nullptr;
  void *a = MapPhysToLin(0xE0000, 0x20000, &released);
  MapPhysToLin(0x1234, 7, &kept);
  XELT_PHYS physical = AllocatePhysMemory(0x200, &allocation);
  UnmapPhysicalMemory(released, a);

  sim::LeakReport report = board().leaks();
  EXPECT_THAT(report.mappings, ElementsAre(sim::MappingInfo{kept, 0x1234, 7}));
  EXPECT_THAT(report.allocations, ElementsAre(sim::AllocationInfo{allocation, physical, 0x200}));

  FreePhysMemory(allocation);
  EXPECT_THAT(board().leaks().allocations, IsEmpty());
  // The mapping at 0x1234 was never unmapped, so the report is still not empty.
  EXPECT_FALSE(board().leaks().empty());
}

TEST_F(LeakReportTest, PrintsOneLinePerLeak) {
  XELT_HANDLE mapping = nullptr, allocation = nullptr;
  MapPhysToLin(0xE0010, 0x20, &mapping);
  AllocatePhysMemory(0x1000, &allocation);
  std::ostringstream printed;
  printed << board().leaks();
  EXPECT_THAT(printed.str(), HasSubstr("open mapping"));
  EXPECT_THAT(printed.str(), HasSubstr("0x20 bytes at 0xE0010\n"));
  EXPECT_THAT(printed.str(), HasSubstr("open allocation"));
  EXPECT_THAT(printed.str(), HasSubstr("0x1000 bytes at 0x20000000\n"));
}

// The report on stderr comes when the board is replaced.
std::string stderr_when_replacing(bool report_leaks) {
  // Done before the capture starts, so anything the previous board prints stays out of the result.
  sim::reset_board(sim::Scenario{.report_leaks = report_leaks});
  XELT_HANDLE handle = nullptr;
  MapPhysToLin(0xE0000, 0x10, &handle);
  ::testing::internal::CaptureStderr();
  // Replacing the board while the mapping is still open is what triggers the report, so this has
  // to fall inside the capture.
  sim::reset_board();
  return ::testing::internal::GetCapturedStderr();
}

TEST(LeakReportOnStderr, IsWrittenOnlyWhenTheScenarioAsks) {
  EXPECT_THAT(stderr_when_replacing(true), HasSubstr("open mapping"));
  EXPECT_EQ(stderr_when_replacing(false), "");
}

}  // namespace
}  // namespace sim_test
