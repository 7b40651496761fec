// A fixture whose runs share a board directory of the test's own, not there
// before the test and removed after it, so that state outlives each run as
// a real board's NVRAM outlives a reboot.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

class TavrinOnItsOwnBoard : public testing::Test {
 protected:
  void SetUp() override {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    directory_ =
        std::filesystem::path(testing::TempDir()) / ("tavrin-board-" + std::to_string(getpid()) + "-" + test);
    std::filesystem::remove_all(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The arguments with --board and the item library under test.
  std::vector<std::string> on_board(std::vector<std::string> arguments) const {
    arguments.insert(arguments.end(), {"--board", directory_.string()});
    return tool_test::with_item_library(arguments);
  }
  const std::filesystem::path &directory() const { return directory_; }
  std::filesystem::path state_file() const { return directory_ / "nvram.json"; }

 private:
  std::filesystem::path directory_;
};
