// The Super I/O chip's watchdog: armed through its three registers, counting
// down on the board's clock, fed, stopped, and resetting the board.
#include <gtest/gtest.h>

#include <vector>

#include "board_test.h"
#include "port_bytes.h"
#include "super_io_host.h"

namespace sim_test {
namespace {

// Arms the watchdog through the chip's ports, moves the board's clock by hand and compares the
// resets the board recorded, each with its time and cause. The count is in seconds and the clock
// in milliseconds, so a test can stop one step short of expiry. The three registers work together:
// the watchdog runs only while it is active, its output is routed to the reset line and its count
// is not zero.
constexpr std::uint8_t kTimerDevice = 0x08;
constexpr std::uint8_t kCount = 0xF9;
constexpr std::uint8_t kOutputDevice = 0x0D;
constexpr std::uint8_t kOutput = 0xF0;

constexpr std::uint8_t kActive = 0x10;
// Bits 4..3 of the output register at 01; neither 00 nor 11 lets the watchdog reset the board.
constexpr std::uint8_t kResetOutput = 0x08;

// What software writes to make the watchdog reset the board after `seconds`.
void arm(std::uint8_t output, std::uint8_t activate, std::uint8_t seconds) {
  write_reg(kOutputDevice, kOutput, output);
  write_reg(kTimerDevice, kActivate, activate);
  // The count is written last, so routing and activation are already in place when counting
  // begins.
  write_reg(kTimerDevice, kCount, seconds);
}

class SuperIoWatchdog : public FirmwareBoardTest {
 protected:
  static void advance(std::uint64_t milliseconds) { board().clock().advance(milliseconds); }
  static const std::vector<sim::BoardReset> kNoReset;
};
const std::vector<sim::BoardReset> SuperIoWatchdog::kNoReset{};

TEST_F(SuperIoWatchdog, ExpiresAfterItsCountOfSecondsAndResetsTheBoard) {
  const sim::VariableName setup{u"Setup", sim::kBoardSetupGuid};
  board().firmware().nvram().write_field(setup, 1, 1, 1);
  board().devices().cmos().set_byte(0x40, 0x5A);
  arm(kResetOutput, kActive, 30);
  advance(29999);
  EXPECT_EQ(board().resets(), kNoReset);
  // One millisecond is left of the 30 seconds, and a started second reads as a whole one.
  EXPECT_EQ(read_reg(kTimerDevice, kCount), 1) << "the count reads as it stands";

  advance(1);
  const std::vector<sim::BoardReset> reset{{30000, sim::ResetCause::kWatchdog}};
  EXPECT_EQ(board().resets(), reset);
  EXPECT_EQ(board().log().of<sim::BoardReset>(), reset);
  EXPECT_FALSE(board().devices().super_io().watchdog_running());
  EXPECT_EQ(board().devices().super_io().reg(kTimerDevice, kActivate), 0)
      << "the chip is at its power-on values";
  EXPECT_EQ(board().devices().super_io().reg(kOutputDevice, kOutput), 0);
  EXPECT_EQ(board().firmware().nvram().read_field(setup, 1, 1), 1u) << "NVRAM survives a reset";
  EXPECT_EQ(board().devices().cmos().byte(0x40), 0x5A) << "so does CMOS";
  // Ten minutes is longer than the 255 seconds the largest one-byte count could last, so a
  // watchdog still running would show up.
  advance(600000);
  EXPECT_EQ(board().resets(), reset) << "the watchdog stays stopped after the reset";
}

TEST_F(SuperIoWatchdog, FeedingStartsTheCountAgain) {
  arm(kResetOutput, kActive, 30);
  advance(20000);
  // Fed at 20000 ms, the full 30 seconds start over and end at 50000. Without this write the reset
  // would come at 30000, inside the next advance.
  write_reg(kTimerDevice, kCount, 30);
  advance(20000);
  EXPECT_EQ(board().resets(), kNoReset);
  advance(10000);
  EXPECT_EQ(board().resets(), (std::vector<sim::BoardReset>{{50000, sim::ResetCause::kWatchdog}}));
}

TEST_F(SuperIoWatchdog, WritingZeroStopsIt) {
  arm(kResetOutput, kActive, 30);
  advance(10000);
  write_reg(kTimerDevice, kCount, 0);
  advance(600000);
  EXPECT_EQ(board().resets(), kNoReset);
}

TEST_F(SuperIoWatchdog, RunsOnlyWhenActiveWithItsOutputOnTheResetLineAndACount) {
  struct Case {
    const char *what;
    std::uint8_t output, activate, seconds;
  };
  // Each row breaks one of the conditions and keeps the others met.
  const Case cases[] = {
      {"not active", kResetOutput, 0x00, 30},
      {"output bits 4..3 at 11", 0x18, kActive, 30},
      {"output bits 4..3 at 00", 0x00, kActive, 30},
      {"count 0", kResetOutput, kActive, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sim::reset_board();
    arm(c.output, c.activate, c.seconds);
    advance(600000);
    EXPECT_EQ(board().resets(), kNoReset);
  }
}

}  // namespace
}  // namespace sim_test
