// Where tavrin finds the board directory when --board is not given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tools/cli/board_directory.h"

namespace {

constexpr const char *kVariables[] = {"TAVRIN_BOARD_DIR", "XDG_STATE_HOME", "HOME"};

// The three variables the default depends on, put back after each test.
class BoardDirectoryFromTheEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (const char *value = std::getenv(kVariables[i])) saved_[i] = value;
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) set(kVariables[i], saved_[i]);
  }

  static void set(const char *name, const std::optional<std::string> &value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  std::optional<std::string> saved_[std::size(kVariables)];
};

TEST_F(BoardDirectoryFromTheEnvironment, OptionThenEachVariableInTurn) {
  using Value = std::optional<std::string>;
  const struct {
    std::string option;
    Value board, state_home, home;
    std::string directory;
  } cases[] = {
      {"here", "/b", "/s", "/h", "here"},
      {"", "/b", "/s", "/h", "/b"},
      {"", "", "/s", "/h", "/s/tavrin/board"},
      {"", std::nullopt, "/s", "/h", "/s/tavrin/board"},
      {"", std::nullopt, "", "/h", "/h/.local/state/tavrin/board"},
      {"", std::nullopt, std::nullopt, "/h", "/h/.local/state/tavrin/board"},
  };
  for (const auto &c : cases) {
    set("TAVRIN_BOARD_DIR", c.board);
    set("XDG_STATE_HOME", c.state_home);
    set("HOME", c.home);
    EXPECT_EQ(cli::board_directory(c.option), c.directory);
  }
}

TEST_F(BoardDirectoryFromTheEnvironment, NoneOfThemIsAnError) {
  for (const char *name : kVariables) unsetenv(name);
  EXPECT_THROW(cli::board_directory(""), std::runtime_error);
}

}  // namespace
