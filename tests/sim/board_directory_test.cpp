// The board directory: the board's NVRAM variables and CMOS bytes saved to
// its state file and loaded back into a fresh board, as across a reboot.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "sim/board/board.h"
#include "sim/state/board_directory.h"
#include "sim/state/board_state.h"
#include "sim/state/running_state_file.h"
#include "tests/sim/file_contents.h"
#include "tests/sim/test_directory.h"

namespace {

constexpr std::size_t kSetupSize = 4096;
// This byte reads 0x00 on a board as shipped, so finding kMark in it tells whether a test's change
// was kept, loaded or dropped.
constexpr std::uint8_t kMarkedCmosByte = 0x40;
constexpr std::uint8_t kMark = 0x5A;

// What a save of a board writes: its state file and its running state.
const std::vector<std::string> kStateFilesAndLock{std::string(sim::kLockFileName),
                                                  std::string(sim::kStateFileName),
                                                  std::string(sim::kRunningStateFileName)};

// Looks the board up again on each call, so no reference is held across a reset_board.
sim::Firmware &firmware() { return sim::board().firmware(); }
sim::BoardDevices &devices() { return sim::board().devices(); }

// A directory of the test's own that holds nothing yet, and a board as shipped.
class EmptyBoardDirectory : public TestDirectory {
 protected:
  void SetUp() override {
    TestDirectory::SetUp();
    sim::reset_board();
  }

  std::filesystem::path state_file() const { return directory() / sim::kStateFileName; }
};

TEST_F(EmptyBoardDirectory, TheBoardsOwnResetsAreRemembered) {
  sim::board().clock().advance(1500);
  sim::board().reset(sim::ResetCause::kWatchdog);
  const std::vector<sim::BoardReset> resets = sim::board().resets();
  sim::save_board(directory());
  // The whole array is compared, so an extra reset or an extra key in the entry would fail as
  // well.
  EXPECT_EQ(nlohmann::json::parse(contents(state_file())).at("resets"),
            nlohmann::json::parse(R"([{"cause": "watchdog", "time_ms": 1500}])"));

  sim::reset_board();
  EXPECT_TRUE(sim::board().resets().empty());
  sim::load_board(directory());
  EXPECT_EQ(sim::board().resets(), resets);
}

TEST_F(EmptyBoardDirectory, VariablesAndCmosSurviveAReboot) {
  const sim::VariableName accented{u"R\u00e9glage\u2713\U0001F50C", sim::kOverclockingGuid};
  firmware().nvram().write_field(sim::kSetupVariable, 1, 1, 1);
  firmware().nvram().write_field(sim::kSetupVariable, 3318, 2, 0xBEEF);
  firmware().nvram().define(accented, {0x00, 0x7F, 0xFF});
  devices().cmos().set_byte(0x00, 0x12);
  devices().cmos().set_byte(0xFF, 0xA5);
  const auto saved_variables = firmware().nvram().variables();
  sim::save_board(directory());

  sim::reset_board();
  sim::load_board(directory());
  EXPECT_EQ(firmware().nvram().variables(), saved_variables);
  EXPECT_EQ(firmware().nvram().read_field(sim::kSetupVariable, 3318, 2), 0xBEEFu);
  EXPECT_EQ(firmware().nvram().bytes(accented), (std::vector<std::uint8_t>{0x00, 0x7F, 0xFF}));
  EXPECT_EQ(devices().cmos().byte(0x00), 0x12);
  EXPECT_EQ(devices().cmos().byte(0xFF), 0xA5);
  EXPECT_EQ(devices().cmos().byte(0x01), 0x00);
}

TEST_F(EmptyBoardDirectory, StateFileNamesEachVariableAndGivesItsBytesInHex) {
  firmware().nvram().write_field(sim::kSetupVariable, 1, 1, 1);
  firmware().nvram().define({u"Caf\u00e9", sim::kGlobalVariableGuid}, {0xAB, 0x01});
  devices().cmos().set_byte(0x01, 0xC3);
  sim::save_board(directory());

  const nlohmann::json state = nlohmann::json::parse(contents(state_file()));
  ASSERT_TRUE(state.at("variables").is_array());
  auto variable = [&](const std::string &name) {
    for (const nlohmann::json &entry : state.at("variables")) {
      if (entry.at("name") == name) return entry;
    }
    ADD_FAILURE() << "no variable " << name;
    return nlohmann::json();
  };
  const nlohmann::json setup = variable("Setup");
  EXPECT_EQ(setup.at("guid"), "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9");
  EXPECT_EQ(setup.at("data").get<std::string>(), "0001" + std::string(2 * 4094, '0'));
  EXPECT_EQ(variable("Caf\u00e9").at("data"), "AB01");
  EXPECT_EQ(variable("OsIndications").at("guid"), "8BE4DF61-93CA-11D2-AA0D-00E098032B8C");
  EXPECT_EQ(state.at("cmos"), "00C3" + std::string(2 * 254, '0'));
}

TEST_F(EmptyBoardDirectory, NoStateFileGivesTheBoardAsShippedAndSavingWritesIt) {
  const auto shipped = firmware().nvram().variables();
  firmware().nvram().write_field(sim::kSetupVariable, 1, 1, 1);
  devices().cmos().set_byte(kMarkedCmosByte, kMark);

  const std::filesystem::path nested = directory() / "not" / "there";
  sim::load_board(nested);
  EXPECT_EQ(firmware().nvram().variables(), shipped);
  EXPECT_EQ(devices().cmos().byte(kMarkedCmosByte), 0x00);
  EXPECT_FALSE(std::filesystem::exists(nested)) << "loading creates nothing";

  sim::save_board(nested);
  firmware().nvram().write_field(sim::kSetupVariable, 1, 1, 1);
  sim::load_board(nested);
  EXPECT_EQ(firmware().nvram().variables(), shipped);
}

TEST_F(EmptyBoardDirectory, VariablesTheFileDoesNotNameKeepTheirDefaults) {
  std::filesystem::create_directories(directory());
  write_file(state_file(), R"({"variables": [{"name": "Setup", "guid": "ec87d643-eba4-4bb5-a1e5-3f3e36b20da9",
                                "data": "0203)" +
                               std::string(2 * (kSetupSize - 2), '0') +
                               R"("}],
                              "cmos": ")" +
                               std::string(2 * sim::kCmosSize, 'F') + "\"}");
  sim::load_board(directory());
  EXPECT_EQ(firmware().nvram().read_field(sim::kSetupVariable, 0, 2), 0x0302u);
  EXPECT_EQ(firmware().nvram().read_field({u"CpuSetup", sim::kCpuSetupGuid}, 4095, 1), 0u);
  EXPECT_EQ(devices().cmos().byte(0x80), 0xFF);
}

TEST_F(EmptyBoardDirectory, SavingLeavesOnlyTheStateFilesAndTheLock) {
  sim::save_board(directory());
  // What a save killed before its rename leaves; the next save replaces it.
  write_file(directory() / (std::string(sim::kStateFileName) + ".new"), "{");
  devices().cmos().set_byte(kMarkedCmosByte, kMark);
  sim::save_board(directory());
  EXPECT_EQ(entries(directory()), kStateFilesAndLock);
  sim::reset_board();
  sim::load_board(directory());
  EXPECT_EQ(devices().cmos().byte(kMarkedCmosByte), kMark);
}

TEST_F(EmptyBoardDirectory, BoardThatChangedNothingWritesNothing) {
  sim::load_board(directory());
  sim::save_board(directory());
  EXPECT_FALSE(std::filesystem::exists(directory())) << "a fresh board creates no directory";

  devices().cmos().set_byte(kMarkedCmosByte, kMark);
  sim::save_board(directory());
  // A compact file, which a save would write out indented.
  const std::string compact = nlohmann::json::parse(contents(state_file())).dump();
  write_file(state_file(), compact);
  sim::load_board(directory());
  sim::save_board(directory());
  EXPECT_EQ(contents(state_file()), compact);
}

// Two programs loaded the board; the other one saved first.
TEST_F(EmptyBoardDirectory, SavingKeepsWhatAnotherProgramSavedSince) {
  firmware().nvram().write_field(sim::kSetupVariable, 10, 1, 0x11);
  sim::save_board(directory());
  sim::load_board(directory());

  nlohmann::json theirs = nlohmann::json::parse(contents(state_file()));
  for (nlohmann::json &variable : theirs.at("variables")) {
    if (variable.at("name") == "Setup") variable.at("data").get_ref<std::string &>().replace(2 * 20, 2, "22");
  }
  theirs.at("cmos").get_ref<std::string &>().replace(0, 2, "33");
  theirs["resets"] = nlohmann::json::parse(R"([{"cause": "watchdog", "time_ms": 7}])");
  write_file(state_file(), theirs.dump());

  firmware().nvram().write_field(sim::kSetupVariable, 30, 1, 0x44);
  devices().cmos().set_byte(kMarkedCmosByte, kMark);
  sim::board().reset(sim::ResetCause::kWatchdog);
  sim::save_board(directory());

  sim::reset_board();
  sim::load_board(directory());
  const struct {
    std::uint32_t offset;
    std::uint32_t value;
  } setup_bytes[] = {{10, 0x11}, {20, 0x22}, {30, 0x44}};
  for (const auto &byte : setup_bytes)
    EXPECT_EQ(firmware().nvram().read_field(sim::kSetupVariable, byte.offset, 1), byte.value) << byte.offset;
  EXPECT_EQ(devices().cmos().byte(0x00), 0x33);
  EXPECT_EQ(devices().cmos().byte(kMarkedCmosByte), kMark);
  EXPECT_EQ(sim::board().resets(),
            (std::vector<sim::BoardReset>{{7, sim::ResetCause::kWatchdog}, {0, sim::ResetCause::kWatchdog}}));
}

TEST_F(EmptyBoardDirectory, LockIsHeldByOneAtATime) {
  devices().cmos().set_byte(kMarkedCmosByte, kMark);
  {
    const sim::BoardDirectoryLock held(directory());
    sim::DirectoryCommit commit(held);
    try {
      sim::BoardDirectoryLock second(directory(), std::chrono::milliseconds(0));
      ADD_FAILURE() << "locked twice";
    } catch (const sim::BoardBusyError &error) {
      EXPECT_EQ(std::string(error.what()).rfind(directory().string() + ": the board is in use", 0), 0u)
          << error.what();
    }
    sim::save_board(commit);
    commit.commit();
  }
  { const sim::BoardDirectoryLock after(directory(), std::chrono::milliseconds(0)); }
  sim::reset_board();
  sim::load_board(directory());
  EXPECT_EQ(devices().cmos().byte(kMarkedCmosByte), kMark);
}

TEST_F(EmptyBoardDirectory, BrokenStateFileIsReportedAtItsLineAndNeverWrittenOver) {
  sim::save_board(directory());
  const std::string saved = contents(state_file());
  std::size_t fifth_line_end = 0;
  for (int line = 0; line < 5; ++line) fifth_line_end = saved.find('\n', fifth_line_end) + 1;
  const std::string first_five_lines = saved.substr(0, fifth_line_end);
  const std::string cmos = "\"cmos\": \"" + std::string(2 * sim::kCmosSize, '0') + "\"";
  const std::string guid = "\"guid\": \"EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9\"";
  const struct {
    std::string text;
    int line;
    std::string says;
  } cases[] = {
      {"", 1, "unexpected end of input"},
      {first_five_lines, 5, "unexpected end of input"},
      {"{\n  \"variables\": [\n    {\"name\": \"Setup\",}\n  ],\n" + cmos + "\n}", 3, "syntax error"},
      {"{\n  \"variables\": [],\n  \"cmos\": \"00\" \"00\"\n}", 3, "syntax error"},
      {"\n[]\n", 2, "the state is not a JSON object"},
      {"{\n  \"variables\": [],\n  \"cmos\": \"00\"\n}", 3, "\"cmos\" is not 256 bytes in hex"},
      {"{\n  \"variables\": []\n}", 1, "the state has no \"cmos\""},
      {"{\n  " + cmos + ",\n  \"variables\": {}\n}", 3, "\"variables\" is not an array"},
      {"{\n  \"variables\": [\n    {\n      \"name\": \"Setup\",\n      \"guid\": \"EC87D643\",\n"
       "      \"data\": \"\"\n    }\n  ],\n  " +
           cmos + "\n}",
       5, "variable 0: \"guid\" is not a GUID"},
      {"{\n  \"variables\": [\n    {\"name\": \"Setup\", " + guid + "}\n  ],\n  " + cmos + "\n}", 3,
       "variable 0 has no \"data\""},
      {"{\n  \"variables\": [\n    {\"name\": \"Setup\", " + guid + ", \"data\": \"0\"}\n  ],\n  " + cmos +
           "\n}",
       3, "variable 0: \"data\" is not bytes in hex"},
      {"{\n  \"variables\": [\n    {\n      " + guid +
           ",\n      \"data\": \"\",\n      \"name\": 5\n    }\n"
           "  ],\n  " +
           cmos + "\n}",
       6, "variable 0: \"name\" is not a string"},
      {"{\n  \"variables\": [\n    {\"name\": \"Extra\", " + guid + ", \"data\": \"00\"},\n    7\n  ],\n  " +
           cmos + "\n}",
       4, "variable 1 is not a JSON object"},
      {"{\"variables\": [\n  {\"name\": \"Extra\", " + guid +
           ", \"data\": \"00\"},\n  {\"name\": \"Extra\", " + guid + ", \"data\": \"01\"}\n],\n" + cmos + "}",
       3, "variable 1 is given twice"},
      {"{\n  \"variables\": [\n    {\"name\": \"Setup\", " + guid + ",\n     \"data\": \"\"}\n  ],\n  " +
           cmos + "\n}",
       4, "variable 0: \"data\" is 0 bytes, the firmware's \"Setup\" 4096"},
      {"{\n  \"variables\": [\n    {\"name\": \"Setup\", " + guid + ", \"data\": \"" +
           std::string(2 * (kSetupSize + 1), '0') + "\"}\n  ],\n  " + cmos + "\n}",
       3, "variable 0: \"data\" is 4097 bytes, the firmware's \"Setup\" 4096"},
      {"{\n  \"variables\": [\n    {\"name\": \"Extra\", " + guid + ", \"data\": \"\"}\n  ],\n  " + cmos +
           "\n}",
       3, "variable 0: \"data\" is 0 bytes, not 1 to 65536"},
      {"{\n  \"variables\": [\n    {\"name\": \"Extra\", " + guid + ", \"data\": \"" +
           std::string(2 * (sim::kLargestVariableSize + 1), 'A') + "\"}\n  ],\n  " + cmos + "\n}",
       3, "variable 0: \"data\" is 65537 bytes, not 1 to 65536"},
      {"{\n  \"variables\": [],\n  " + cmos + ",\n  \"fans\": []\n}", 4,
       "the state has an unknown key \"fans\""},
      {"{\n  \"variables\": [\n    {\"name\": \"Extra\", " + guid +
           ", \"data\": \"00\",\n     \"size\": 1}\n  ],\n  " + cmos + "\n}",
       4, "variable 0 has an unknown key \"size\""},
      // Nesting is refused where it goes deeper than the state file does,
      // whatever follows: these would take minutes and gigabytes to place.
      {"{\n  \"variables\": [\n    {\"data\":\n      [" + std::string(80000, '[') + "\n", 4,
       "nested deeper than 3 levels"},
      {"\n" + std::string(80000, '[') + std::string(80000, ']'), 2, "nested deeper than 3 levels"},
      {"{\n  \"variables\": [],\n  " + cmos +
           ",\n  \"resets\": [\n    {\"cause\": \"power\", \"time_ms\": 1}\n  ]\n}",
       5, "reset 0: \"cause\" names no reset cause"},
      {"{\n  \"variables\": [],\n  " + cmos +
           ",\n  \"resets\": [\n    {\"cause\": \"watchdog\", \"time_ms\": -1}\n  ]\n}",
       5, "reset 0: \"time_ms\" is not a whole number"},
      {"{\n  \"variables\": [],\n  " + cmos +
           ",\n  \"resets\": [\n    {\"cause\": \"watchdog\", \"time_ms\": 1e999999}\n  ]\n}",
       5, "a number too large to read"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.says);
    write_file(state_file(), c.text);
    sim::reset_board();
    devices().cmos().set_byte(kMarkedCmosByte, kMark);
    try {
      sim::load_board(directory());
      ADD_FAILURE() << "loaded";
    } catch (const sim::BoardStateError &error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind(state_file().string() + ":" + std::to_string(c.line) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    EXPECT_EQ(devices().cmos().byte(kMarkedCmosByte), kMark) << "the board is left as it was";

    EXPECT_THROW(sim::save_board(directory()), sim::BoardStateError);
    EXPECT_EQ(contents(state_file()), c.text);
    EXPECT_EQ(entries(directory()), kStateFilesAndLock);
  }
}

TEST_F(EmptyBoardDirectory, StateFileThatCannotBeReadIsAnErrorNamingIt) {
  std::filesystem::create_directories(state_file());
  try {
    sim::load_board(directory());
    ADD_FAILURE() << "loaded";
  } catch (const std::system_error &error) {
    EXPECT_EQ(std::string(error.what()).rfind(state_file().string() + ": ", 0), 0u) << error.what();
  }
  EXPECT_THROW(sim::save_board(directory()), std::system_error);
  EXPECT_TRUE(std::filesystem::is_directory(state_file()));
}

#ifndef _WIN32
// What a user set on the state file outlives a save: the file a symbolic
// link names is the one written, with its permissions and owner.
TEST_F(EmptyBoardDirectory, SavingWritesThroughALinkAndKeepsModeAndOwner) {
  const std::filesystem::path kept = directory() / "kept.json";
  sim::save_board(directory());
  std::filesystem::rename(state_file(), kept);
  std::filesystem::create_symlink(kept.filename(), state_file());
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(kept.c_str(), &before), 0);
  // Root may give the file away, and saving then keeps that owner too.
  const bool given_away =
      ::geteuid() == 0 && ::chown(kept.c_str(), before.st_uid + 1, before.st_gid + 1) == 0;

  sim::load_board(directory());
  devices().cmos().set_byte(kMarkedCmosByte, kMark);
  sim::save_board(directory());

  EXPECT_TRUE(std::filesystem::is_symlink(state_file()));
  struct stat after {};
  ASSERT_EQ(::stat(kept.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid + (given_away ? 1 : 0));
  EXPECT_EQ(after.st_gid, before.st_gid + (given_away ? 1 : 0));
  sim::reset_board();
  sim::load_board(directory());
  EXPECT_EQ(devices().cmos().byte(kMarkedCmosByte), kMark);
}
#endif

}  // namespace
