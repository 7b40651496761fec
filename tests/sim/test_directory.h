// A fixture with a directory of the test's own in the test's temporary
// folder, named after the test and this process so that test processes
// running side by side keep apart: not there when the test starts, and
// removed after it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class TestDirectory : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo &test = *testing::UnitTest::GetInstance()->current_test_info();
    directory_ = std::filesystem::path(testing::TempDir()) /
                 (std::string(test.test_suite_name()) + "-" + std::to_string(getpid()) + "-" + test.name());
    std::filesystem::remove_all(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  const std::filesystem::path &directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
};
