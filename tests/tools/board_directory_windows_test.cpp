// Where tavrin.exe finds the board directory when --board is not given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tools/cli/board_directory.h"

namespace {

constexpr const char *kVariables[] = {"TAVRIN_BOARD_DIR", "LOCALAPPDATA"};

// The variables the default depends on, put back after each test.
class BoardDirectoryFromTheEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (const char *value = std::getenv(kVariables[i])) saved_[i] = value;
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) set(kVariables[i], saved_[i].value_or(""));
  }

  // An empty value removes the variable.
  static void set(const char *name, const std::string &value) { _putenv_s(name, value.c_str()); }

 private:
  std::optional<std::string> saved_[std::size(kVariables)];
};

TEST_F(BoardDirectoryFromTheEnvironment, OptionThenTheVariableThenLocalAppData) {
  const struct {
    std::string option, board, local_app_data;
    std::string directory;
  } cases[] = {
      {"here", "C:\\b", "C:\\l", "here"},
      {"", "C:\\b", "C:\\l", "C:\\b"},
      {"", "", "C:\\l", "C:\\l\\tavrin\\board"},
  };
  for (const auto &c : cases) {
    set("TAVRIN_BOARD_DIR", c.board);
    set("LOCALAPPDATA", c.local_app_data);
    EXPECT_EQ(cli::board_directory(c.option).string(), c.directory);
  }
}

TEST_F(BoardDirectoryFromTheEnvironment, NoneOfThemIsAnError) {
  set("TAVRIN_BOARD_DIR", "");
  set("LOCALAPPDATA", "");
  EXPECT_THROW(cli::board_directory(""), std::runtime_error);
}

}  // namespace
