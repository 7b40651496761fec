// tavrin with --board: the virtual board's state outlives each run, as a
// real board's NVRAM outlives a reboot, and a broken state file stops every
// command before it changes anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "own_board.h"
#include "tool_run.h"

namespace {

using tool_test::contents;
using tool_test::run_tavrin;
using tool_test::with_item_library;

// Each run is a new process, so the value can reach the next one only through the board directory.
TEST_F(TavrinOnItsOwnBoard, SavedSettingIsReadBackByTheNextRun) {
  auto set = run_tavrin(on_board({"set", "Fast Boot", "1", "--save"}));
  ASSERT_EQ(set.exit_status, 0) << set.err;
  // Standard error is not empty on success here: the note about the setting is expected word for
  // word.
  EXPECT_EQ(set.err,
            "tavrin set: saved, but no boot applies this setting: the firmware keeps the value and programs "
            "nothing from it\n");

  auto get = run_tavrin(on_board({"get", "Fast Boot"}));
  EXPECT_EQ(get.exit_status, 0) << get.err;
  EXPECT_EQ(get.out, "10080003  Fast Boot  1 (Auto)  (status 1: success)\n");

  auto list = run_tavrin(on_board({"list", "--json"}));
  ASSERT_EQ(list.exit_status, 0) << list.err;
  const nlohmann::json items = nlohmann::json::parse(list.out);
  auto fast_boot = std::find_if(items.begin(), items.end(),
                                [](const nlohmann::json &item) { return item.at("name") == "Fast Boot"; });
  // Stops the test before the end iterator would be dereferenced.
  ASSERT_NE(fast_boot, items.end());
  EXPECT_EQ(fast_boot->at("value"), 1);

  // Run without this test's directory. Status 33 marks a default value where the stored one above
  // had status 1, so the two cases differ in more than the number.
  auto elsewhere = run_tavrin(with_item_library({"get", "Fast Boot"}));
  EXPECT_EQ(elsewhere.out, "10080003  Fast Boot  0 (Disabled)  (status 33: success, default value)\n")
      << "another board directory starts as shipped";
}

// A board directory whose lock cannot be taken: the write is not kept, and
// the command prints no success for it.
TEST_F(TavrinOnItsOwnBoard, AWriteWhoseSaveFailsPrintsNoSuccess) {
  // A directory under the lock file's name cannot be opened for writing, not even by root, whom
  // file permissions would not stop. It also creates the board directory itself.
  std::filesystem::create_directories(directory() / "board.lock");
  const std::vector<std::string> writes[] = {{"set", "Fast Boot", "1", "--save"},
                                             {"set-ratio", "P0", "50", "--save"}};
  for (const auto &write : writes) {
    const auto run = run_tavrin(on_board(write));
    EXPECT_EQ(run.exit_status, 1) << write.front();
    EXPECT_EQ(run.out, "") << write.front();
    EXPECT_NE(run.err.find("board.lock: cannot open the lock file"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("saved"), std::string::npos) << "no word of when it takes effect: " << run.err;
  }
  // With the obstacle gone the board can be read again, and status 33 shows that neither failed
  // write left a value behind.
  std::filesystem::remove(directory() / "board.lock");
  EXPECT_EQ(run_tavrin(on_board({"get", "Fast Boot"})).out,
            "10080003  Fast Boot  0 (Disabled)  (status 33: success, default value)\n");
}

TEST_F(TavrinOnItsOwnBoard, CommandsThatChangeNothingWriteNothing) {
  // The last command is a set without --save, which counts as changing nothing on disk. The list
  // runs twice: first with no directory, where none may appear, then over a saved state.
  const std::vector<std::string> commands[] = {
      {"list"}, {"get", "Fast Boot"}, {"sensors"}, {"ratios"}, {"set", "Fast Boot", "1"}};
  for (const auto &command : commands) {
    auto run = run_tavrin(on_board(command));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(directory()))
        << "a fresh board directory stays absent: " << command.front();
  }
  ASSERT_EQ(run_tavrin(on_board({"set", "Fast Boot", "1", "--save"})).exit_status, 0);
  // Identity and text are both kept, because equal text alone could not tell an untouched file
  // from one rewritten with the same bytes.
  const std::uint64_t saved = tool_test::file_identity(state_file());
  const std::string text = contents(state_file());
  for (const auto &command : commands) {
    auto run = run_tavrin(on_board(command));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(tool_test::file_identity(state_file()), saved) << command.front();
  }
  EXPECT_EQ(contents(state_file()), text);
}

TEST_F(TavrinOnItsOwnBoard, BrokenStateFileFailsEveryCommandAndStaysAsItWas) {
  std::filesystem::create_directories(directory());
  const std::string broken = "{\n  \"variables\": [\n";
  std::ofstream(state_file(), std::ios::binary) << broken;
  const std::vector<std::string> commands[] = {
      {"list"}, {"get", "Fast Boot"}, {"set", "Fast Boot", "1", "--save"}};
  for (const auto &command : commands) {
    auto run = run_tavrin(on_board(command));
    EXPECT_EQ(run.exit_status, 1) << command.front();
    // rfind from position 0 tests for a prefix: the error must begin with the command's name, the
    // file and the line, with nothing printed before it.
    EXPECT_EQ(run.err.rfind("tavrin " + command.front() + ": " + state_file().string() + ":2: ", 0), 0u)
        << run.err;
    EXPECT_EQ(run.out, "");
    // Compared after every command, so a set with --save that replaced the broken file would be
    // caught in its own round.
    EXPECT_EQ(contents(state_file()), broken);
  }
}

}  // namespace
