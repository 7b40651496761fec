// The board's running state kept in its board directory: what a program
// wrote into the hardware is there for the next program, the clock goes
// on, a power event brings the power-on values back, and a damaged or
// foreign file is refused at its line and left as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sim/board/board.h"
#include "sim/board/running_state.h"
#include "sim/cpu/processor.h"
#include "sim/devices/super_io/super_io_watchdog.h"
#include "sim/state/board_directory.h"
#include "sim/state/running_state_file.h"
#include "tests/sim/file_contents.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kRailController = 0x10;
constexpr std::uint8_t kDramRegister = 0x03;
constexpr std::uint8_t kLoweredDram = 0x82;
constexpr std::uint32_t kRingRatio = 0x2D2D;
constexpr std::uint64_t kLaterMs = 5000;

// Gives each test a board loaded from a directory of its own. The process id and the test's name
// are in the path, so tests running at the same time do not share files.
class RunningStateDirectory : public testing::Test {
 protected:
  void SetUp() override {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    directory_ = fs::path(testing::TempDir()) / ("running-state-" + std::to_string(getpid()) + "-" + test);
    // Leftovers of an earlier run are removed before the load, so the board starts with nothing
    // saved.
    fs::remove_all(directory_);
    sim::load_board(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path running_file() const { return directory_ / sim::kRunningStateFileName; }
  // Looks the device up at each call, so a use after load_board or a reset asks the board as it is
  // then, not through a reference taken earlier.
  static sim::SmbusRegisterFile &rails() { return sim::board().devices().smbus().device(kRailController); }

  fs::path directory_;
};

TEST_F(RunningStateDirectory, WhatAProgramWroteIsThereForTheNextAndTheClockGoesOn) {
  rails().set_reg(kDramRegister, kLoweredDram);
  sim::board().msrs().write(sim::kRingRatioLimitMsr, kRingRatio);
  sim::board().oc_mailbox().set_avx_ratio_offset(3);
  sim::board().clock().advance(kLaterMs);
  // Saving and then loading stands for one program ending and the next one starting.
  sim::save_board(directory_);

  sim::load_board(directory_);
  EXPECT_EQ(rails().reg(kDramRegister), kLoweredDram);
  EXPECT_EQ(sim::board().msrs().read(sim::kRingRatioLimitMsr), kRingRatio);
  EXPECT_EQ(sim::board().oc_mailbox().avx_ratio_offset(), 3u);
  // At least the saved time: the clock may have gone further by now, but must not have gone back
  // or started again from zero.
  EXPECT_GE(sim::board().clock().now(), kLaterMs);
  // The load carried on from the saved state and did not count as a power on.
  EXPECT_FALSE(sim::powered_on_at_load(directory_));
}

TEST_F(RunningStateDirectory, APowerEventBringsThePowerOnValuesBackAndTheClockStays) {
  // Taken before the writes below, as the values that each reset must restore.
  const sim::RunningState power_on = sim::capture_running_state(sim::board());
  rails().set_reg(kDramRegister, kLoweredDram);
  sim::board().msrs().write(sim::kRingRatioLimitMsr, kRingRatio);
  sim::board().clock().advance(kLaterMs);
  for (const sim::ResetCause cause : {sim::ResetCause::kWarmReset, sim::ResetCause::kPowerCycle}) {
    sim::board().reset(cause);
    // Only the registers are compared; the clock has moved on since the capture, so the whole
    // states would differ.
    EXPECT_EQ(sim::capture_running_state(sim::board()).registers, power_on.registers);
    // Exactly 5000: neither the register writes nor the resets take any time on the board's clock.
    EXPECT_EQ(sim::board().clock().now(), kLaterMs);
    // The board notes each reset with its time and cause, the newest last.
    EXPECT_EQ(sim::board().resets().back(), (sim::BoardReset{kLaterMs, cause}));
  }
}

// Set to count from 3 and saved half a second into its first second, the
// watchdog expires 2.5 s of the board's clock into the next program.
TEST_F(RunningStateDirectory, TheWatchdogCountsOnAcrossPrograms) {
  sim::SuperIo &chip = sim::board().devices().super_io();
  chip.set_reg(sim::kSioWatchdogOutputDevice, sim::kSioWatchdogOutputRegister, sim::kSioWatchdogOutputReset);
  chip.set_reg(sim::kSioWatchdogDevice, sim::kSioWatchdogActivateRegister, sim::kSioWatchdogActive);
  // The entry key is written twice to open the chip's configuration registers; the index and data
  // writes below depend on it.
  chip.write(sim::kSioIndexPort, sim::kSioEntryKey, 1);
  chip.write(sim::kSioIndexPort, sim::kSioEntryKey, 1);
  // Each index write names the register that the next data write fills, so the order matters: the
  // first pair selects the watchdog's device, the second puts 3 in its count register.
  for (const auto &[port, value] : {std::pair{sim::kSioIndexPort, sim::kSioDeviceSelectRegister},
                                    {sim::kSioDataPort, sim::kSioWatchdogDevice},
                                    {sim::kSioIndexPort, sim::kSioWatchdogCountRegister},
                                    {sim::kSioDataPort, std::uint8_t{3}}})
    chip.write(port, value, 1);
  // The expected expiry is measured from here, just after the count was written.
  const std::uint64_t started = sim::board().clock().now();
  sim::board().clock().advance(500);
  sim::save_board(directory_);

  sim::load_board(directory_);
  // Asserted first, since a stopped watchdog would make the check for no resets pass for the wrong
  // reason. The chip is looked up again because the board has been loaded since.
  ASSERT_TRUE(sim::board().devices().super_io().watchdog_running());
  // Moves the clock to exactly 2999 ms after the start, whatever the load itself added: one
  // millisecond before the count of 3 runs out.
  sim::board().clock().advance(started + 2999 - sim::board().clock().now());
  EXPECT_TRUE(sim::board().resets().empty());
  sim::board().clock().advance(1);
  ASSERT_EQ(sim::board().resets().size(), 1u);
  // The reset carries the time of expiry, 3000 ms after the start, so the half second before the
  // save was counted.
  EXPECT_EQ(sim::board().resets()[0].time_ms, started + 3000);
}

TEST_F(RunningStateDirectory, DamagedOrForeignFileIsRefusedAtItsLineAndLeft) {
  const struct {
    std::string text;
    int line;
    std::string says;
  } cases[] = {
      {"{\n  \"version\": 1,\n  \"clock_ms\": 5,\n  \"registers\": [\n", 4, "unexpected end of input"},
      {"{\n  \"version\": 2,\n  \"clock_ms\": 5,\n  \"registers\": []\n}", 2, "\"version\" is 2, not 1"},
      {"{\n  \"clock_ms\": 5,\n  \"registers\": []\n}", 1, "the running state has no \"version\""},
      {"{\n  \"version\": 1,\n  \"clock_ms\": -5,\n  \"registers\": []\n}", 3,
       "\"clock_ms\" is not a whole number"},
      {"{\n  \"version\": 1,\n  \"clock_ms\": 5,\n  \"registers\": [],\n  \"fans\": 1\n}", 5,
       "the running state has an unknown key \"fans\""},
      {"{\n  \"version\": 1,\n  \"clock_ms\": 5,\n  \"registers\": [\n    {\"block\": \"smbus 0x80\", "
       "\"data\": \"00\"}\n  ]\n}",
       5, "block 0: \"smbus 0x80\" names no register block of the board"},
      {"{\n  \"version\": 1,\n  \"clock_ms\": 5,\n  \"registers\": [\n    {\"block\": \"msr 0x150\",\n     "
       "\"data\": \"00\"}\n  ]\n}",
       6, "block 0: \"data\" is 1 bytes, \"msr 0x150\" 8"},
      {"{\n  \"version\": 1,\n  \"clock_ms\": 5,\n  \"registers\": [\n    {\"block\": \"graphics ratio "
       "limit\", \"data\": \"0\"}\n  ]\n}",
       5, "block 0: \"data\" is not bytes in hex"},
      {"{\n  \"version\": 1,\n  \"clock_ms\": 5,\n  \"registers\": [\n    {\"block\": \"graphics ratio "
       "limit\", \"data\": \"00\"},\n"
       "    {\"block\": \"graphics ratio limit\", \"data\": \"01\"}\n  ]\n}",
       6, "block 1 is given twice"},
  };
  // The file is written straight into the directory here, so it has to exist first.
  fs::create_directories(directory_);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.says);
    write_file(running_file(), c.text);
    sim::reset_board();
    // A mark set after the reset. A load that changed the board before finding the error could
    // lose it, so the check below shows that a refused file leaves the board alone.
    sim::board().devices().cmos().set_byte(0x40, 0x5A);
    try {
      sim::load_board(directory_);
      ADD_FAILURE() << "loaded";
    } catch (const sim::BoardStateError &error) {
      const std::string message = error.what();
      // rfind with position 0 matches only at the very start, so the message must begin with the
      // file's path, a colon and the line number.
      EXPECT_EQ(message.rfind(running_file().string() + ":" + std::to_string(c.line) + ": ", 0), 0u)
          << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    EXPECT_EQ(sim::board().devices().cmos().byte(0x40), 0x5A) << "the board is left as it was";
    // The refused file must keep its text byte for byte, neither repaired nor replaced.
    EXPECT_EQ(contents(running_file()), c.text);
  }
}

}  // namespace
