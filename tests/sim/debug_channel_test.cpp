// The debugger output channel behind OutputDebugStringA.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/os_services.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

using DebugChannelTest = BoardTest;

// Strings are neither joined nor split at line ends: a text and the line end sent after it stay
// two entries, and an empty string still makes an entry. The channel and the log must agree.
TEST_F(DebugChannelTest, KeepsEveryStringAsGivenInOrder) {
  OutputDebugStringA("register item 03060013\r\n");
  OutputDebugStringA("no line end");
  OutputDebugStringA("\r\n");
  OutputDebugStringA("");
  EXPECT_THAT(board().debug().lines(), ElementsAre("register item 03060013\r\n", "no line end", "\r\n", ""));
  EXPECT_THAT(board().log().of<sim::DebugLine>(),
              ElementsAre(sim::DebugLine{"register item 03060013\r\n"}, sim::DebugLine{"no line end"},
                          sim::DebugLine{"\r\n"}, sim::DebugLine{""}));
}

// The board is reset before the capture starts, so anything printed while it is built stays out of
// the result. Fetching the captured text also ends the capture, which lets the function be called
// again.
std::string stderr_of_debug_line(bool echo) {
  sim::reset_board(sim::Scenario{.echo_debug = echo});
  ::testing::internal::CaptureStderr();
  OutputDebugStringA("C_MISC_VOLTAGE::GetItem Start...\r\n");
  return ::testing::internal::GetCapturedStderr();
}

// The echo adds nothing of its own: the text comes out with the line end it was given.
TEST(DebugChannelEcho, GoesToStderrOnlyWhenTheScenarioAsks) {
  EXPECT_EQ(stderr_of_debug_line(false), "");
  EXPECT_EQ(stderr_of_debug_line(true), "C_MISC_VOLTAGE::GetItem Start...\r\n");
}

}  // namespace
}  // namespace sim_test
