// Reading the running firmware back: only where the firmware has no
// capsule service, and with the begin and end requests of the mode word
// the last check or update left.
#include <gmock/gmock.h>

#include "flash_board.h"

namespace flash_test {
namespace {

class ReadBackTest : public FlashBoardTest {
 protected:
  // A board whose firmware has no capsule service.
  void SetUp() override {
    FlashBoardTest::SetUp();
    capsule_service().remove();
  }
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(0x1000000, 0xA5);
  std::uint32_t size = 0x1000000;
};

TEST_F(ReadBackTest, CopiesTheWholeFlashAndItsSize) {
  flash().bytes()[0x123456] = 0x42;
  size = 0x2000000;
  EXPECT_EQ(library().get_image(buffer.data(), &size), 0u);
  EXPECT_EQ(size, 0x1000000u);
  EXPECT_EQ(buffer, flash_bytes());
  EXPECT_EQ(library().message(), "Image read successfully completed.");
  EXPECT_EQ(SmiValues(), (std::vector<std::uint8_t>{0x1E, 0x20, 0x24}));
  EXPECT_TRUE(board().leaks().mappings.size() == 8 && board().leaks().allocations.size() == 1)
      << board().leaks();
}

TEST_F(ReadBackTest, AfterACheckItSendsNeitherBeginNorEnd) {
  EXPECT_EQ(Check(), 0x80001002u);
  board().log().clear();
  EXPECT_EQ(library().get_image(buffer.data(), &size), 0u);
  EXPECT_THAT(SmiValues(), testing::IsEmpty());
  EXPECT_EQ(PortBytes(0x70), std::vector<std::uint8_t>{0x78});
}

// The last call's callback as well: an update that ends early leaves its
// pass for the read-back's begin and end reports.
TEST_F(ReadBackTest, AfterAnUpdateItReportsBeginAndEndToTheUpdatesCallback) {
  EXPECT_EQ(Update(0, ProgressRecorder::callback()), 0x80001002u);
  ProgressRecorder::reports().clear();
  board().log().clear();
  EXPECT_EQ(library().get_image(buffer.data(), &size), 0u);
  std::vector<std::uint8_t> reported;
  for (const Progress &report : ProgressRecorder::reports()) reported.push_back(report.request);
  EXPECT_EQ(reported, (std::vector<std::uint8_t>{0x20, 0x24}));
  EXPECT_EQ(SmiValues(), (std::vector<std::uint8_t>{0x20, 0x24}));
}

TEST_F(ReadBackTest, AFirmwareWithACapsuleServiceRefusesIt) {
  // The policy names a capsule service only when both its bytes are non-zero.
  const struct {
    std::uint8_t first, second;
    bool refused;
  } cases[] = {{1, 1, true}, {0xFF, 0x80, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "policy " << +c.first << ", " << +c.second);
    Start(sim::Scenario{});
    capsule_service().set_policy_replies(c.first, c.second);
    std::ranges::fill(buffer, 0xA5);
    EXPECT_EQ(library().get_image(buffer.data(), &size), c.refused ? 0x80001004u : 0u);
    EXPECT_EQ(std::ranges::count(buffer, 0xA5),
              c.refused ? 0x1000000 : std::ranges::count(flash_bytes(), 0xA5));
    EXPECT_EQ(CountSmi(sim::kSmiFlashBegin), c.refused ? 0u : 1u);
    if (c.refused) {
      EXPECT_EQ(library().message(), "BIOS backup is not supported due to security policy.");
    }
  }
}

TEST_F(ReadBackTest, FlashAccessThatFailsToOpenIsADriverError) {
  board().faults().fail_mappings_at(sim::kFlashTopWindowBase);
  EXPECT_EQ(library().get_image(buffer.data(), &size), 0x80000020u);
  EXPECT_EQ(library().message(), "Driver shell error.");
  EXPECT_TRUE(board().leaks().empty()) << board().leaks();
}

}  // namespace
}  // namespace flash_test
