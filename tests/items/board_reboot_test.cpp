// A stored setting survives a reboot: written through the loaded library
// with ITEM_REQ_SAVE, kept in the board directory, and read back by the
// library loaded again on a fresh board made from that directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"
#include "sim/firmware/load_line_levels.h"
#include "sim/firmware/overclocking_variables.h"
#include "sim/state/board_directory.h"
#include "tests/items/overclocking_ids.h"

namespace {

constexpr const char *kBootModeAfterG3 = "Boot mode afer G3";

// The library on a board as shipped, with a board directory of the test's own.
class BoardRebootTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::path(testing::TempDir()) / ("board-reboot-" + std::to_string(getpid()));
    std::filesystem::remove_all(directory_);
    sim::reset_board();
    library_.emplace(TAVRIN32_PATH);
  }
  void TearDown() override {
    library_.reset();
    std::filesystem::remove_all(directory_);
  }

  // Saves the board, unloads the library, makes a fresh board from the
  // directory, power-cycles it so that the firmware boots, and loads the
  // library on it.
  void Reboot() {
    sim::save_board(directory_);
    library_.reset();
    sim::load_board(directory_).reset(sim::ResetCause::kPowerCycle);
    library_.emplace(TAVRIN32_PATH);
  }

  static host::Catalogue &catalogue() { return host::Catalogue::instance(); }

 private:
  std::filesystem::path directory_;
  std::optional<host::ItemLibrary> library_;
};

TEST_F(BoardRebootTest, BootModeAfterG3SavedBeforeTheRebootReadsBackAfterIt) {
  EXPECT_EQ(catalogue().write(catalogue().position_of(kBootModeAfterG3), 1, ITEM_REQ_SAVE).status,
            STS_SUCCESS);
  Reboot();
  const ITEM_STATUS read = catalogue().read(catalogue().position_of(kBootModeAfterG3));
  EXPECT_EQ(read.status, STS_SUCCESS);
  EXPECT_EQ(read.value, 1);
}

TEST_F(BoardRebootTest, ValueWrittenWithoutSaveIsGoneAfterTheReboot) {
  EXPECT_EQ(catalogue().write(catalogue().position_of(kBootModeAfterG3), 1, 0).status, STS_SUCCESS);
  Reboot();
  const ITEM_STATUS read = catalogue().read(catalogue().position_of(kBootModeAfterG3));
  EXPECT_EQ(read.status, STS_SUCCESS | STS_DEFAULT);
  EXPECT_EQ(read.value, 0);
}

// The library sets the load line in the regulator only; the level the
// firmware's setup saved (level + 1) is what the regulator has after a boot.
TEST_F(BoardRebootTest, TheLoadLineAfterARebootIsTheLevelTheFirmwareSaved) {
  const std::size_t loadLine = catalogue().position_of(kCpuLoadLine);
  EXPECT_EQ(catalogue().write(loadLine, 5, ITEM_REQ_SAVE).status, STS_SUCCESS);
  sim::board().firmware().nvram().write_field(sim::kOverclockingSettings, sim::kOcCpuLoadLine, 1, 2);
  Reboot();
  EXPECT_EQ(catalogue().read(catalogue().position_of(kCpuLoadLine)).value, 1);
}

}  // namespace
