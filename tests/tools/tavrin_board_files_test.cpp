// tavrin board and the board file: a board directory started from a
// shipped profile, what show reports of it, and a board file that breaks
// its keys stopping every command before anything is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "own_board.h"
#include "sim/board/board.h"
#include "sim/state/board_directory.h"
#include "tool_run.h"

namespace {

using tool_test::run_tavrin;

using tool_test::contents;

// Adds the board subcommands to the fixture: each call of board() is a tavrin run of its own, so
// what one run passes to the next goes through the files in directory().
class TavrinBoardFiles : public TavrinOnItsOwnBoard {
 protected:
  // Turns {"show"} into "board show --board DIR". The list is taken by value, so the caller's own
  // stays as it was, and an empty list gives a board command with no subcommand.
  tool_test::ToolRun board(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "board");
    arguments.insert(arguments.end(), {"--board", directory().string()});
    return run_tavrin(arguments);
  }
  std::filesystem::path board_file() const { return directory() / "board.json"; }
};

TEST_F(TavrinBoardFiles, ProfilesListsEveryShippedProfileWithWhatItIs) {
  const auto run = run_tavrin({"board", "profiles"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  for (const char *profile : {"default ", "locked-processor ", "other-variant ", "no-integrated-graphics ",
                              "global-lock-held ", "failing-flash-block "}) {
    // The newline put before the output lets the first line match like the others. The space after
    // each name keeps a longer name with the same beginning from passing for it.
    EXPECT_NE(("\n" + run.out).find(std::string("\n") + profile), std::string::npos) << profile << " in\n"
                                                                                     << run.out;
  }
}

TEST_F(TavrinBoardFiles, ProfilesInJsonGiveEachNameSummaryAndFile) {
  const auto run = run_tavrin({"board", "profiles", "--json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // With exceptions off, broken JSON gives a discarded value, which is no array, so the next check
  // fails and prints the output.
  const nlohmann::json profiles = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(profiles.is_array()) << run.out;
  // Six, as many as the names in the test above. Stopping here also guards the indexing below.
  ASSERT_EQ(profiles.size(), 6u);
  EXPECT_EQ(profiles[0]["name"], "default");
  EXPECT_TRUE(profiles[0]["summary"].get<std::string>().starts_with("the board as shipped")) << profiles[0];
  EXPECT_TRUE(std::filesystem::exists(profiles[0]["file"].get<std::string>())) << profiles[0];
}

// What the runs changed: a saved setting's NVRAM byte, a variable a program
// made, a CMOS byte, and a flash image with two blocks of its own; a read
// changes none of them.
TEST_F(TavrinBoardFiles, ShowListsTheNvramCmosAndFlashThatDifferFromTheBoardAsShipped) {
  // The starting point: a run of list alone must leave nothing to report, or the differences below
  // could not be put down to this test's changes.
  ASSERT_EQ(run_tavrin(on_board({"list"})).exit_status, 0);
  EXPECT_NE(board({"show"}).out.find("Differs from the board as shipped: nothing\n"), std::string::npos);

  ASSERT_EQ(run_tavrin(on_board({"set", "Fast Boot", "1", "--save"})).exit_status, 0);
  constexpr std::uint8_t kCmosOffset = 0x40;
  // Taken before load_board below brings in the test's directory, so it is the shipped value the
  // report has to name.
  const std::uint8_t shipped_cmos = sim::reset_board().devices().cmos().byte(kCmosOffset);
  std::span<const std::uint8_t> reference = sim::board().devices().flash().contents();
  // A copy of the reference image, so the changes below leave the board's own flash contents
  // alone.
  std::string image(reinterpret_cast<const char *>(reference.data()), reference.size());
  // Inverting a byte makes it differ whatever it held. Offset 0x12345 lies in the 4 KB block at
  // 0x12000 and 0xFFFFFF in the one at 0xFFF000, hence two blocks, the first at 0x00012000.
  image[0x12345] = static_cast<char>(~image[0x12345]);
  image[0xFFFFFF] = static_cast<char>(~image[0xFFFFFF]);
  // Loaded after the tool's save, so that the board saved below still holds the Setup byte that
  // run changed.
  sim::Board &loaded = sim::load_board(directory());
  // XOR with a value other than zero cannot give the shipped byte back: 0x00 would become 0x5A,
  // and 0x5A would become 0x00.
  loaded.devices().cmos().set_byte(kCmosOffset, shipped_cmos ^ 0x5A);
  const sim::Guid guid = sim::make_guid(0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8});
  loaded.firmware().nvram().define({u"ProgramsOwn", guid}, {1, 2, 3});
  sim::save_board(directory());
  // The flash image goes straight into the directory rather than through the board. The temporary
  // stream closes at the end of the statement, so the file is complete before show runs.
  std::ofstream(directory() / "flash.bin", std::ios::binary) << image;

  const auto shown = board({"show"});
  ASSERT_EQ(shown.exit_status, 0) << shown.err;
  char cmos_line[64];
  std::snprintf(cmos_line, sizeof cmos_line, "  CMOS 0x40: 0x%02X, shipped 0x%02X\n", shipped_cmos ^ 0x5A,
                shipped_cmos);
  // One search for the whole block also fixes the order (NVRAM, CMOS, flash) and, as it runs on to
  // "Resets:", shows that no further difference is listed.
  EXPECT_NE(
      shown.out.find("Differs from the board as shipped:\n"
                     "  NVRAM ProgramsOwn: made by a program, 3 bytes\n"
                     "  NVRAM Setup 1: 0x01, shipped 0x00\n" +
                     std::string(cmos_line) +
                     "  flash: 2 blocks of 4 KB differ from the reference image, the first at 0x00012000 (" +
                     (directory() / "flash.bin").string() + ")\nResets:"),
      std::string::npos)
      << shown.out;

  const nlohmann::json state = nlohmann::json::parse(board({"show", "--json"}).out)["state_differs"];
  // Array order counts in this comparison: ProgramsOwn comes before Setup although Setup was
  // changed first. The last eight GUID bytes print as a group of two and a group of six.
  EXPECT_EQ(state["nvram"], nlohmann::json::parse(R"([
      {"name": "ProgramsOwn", "guid": "12345678-9ABC-DEF0-0102-030405060708", "change": "made", "size": 3},
      {"name": "Setup", "guid": "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9", "offset": 1, "value": 1,
       "shipped": 0}])"));
  // The outer braces make an array and the inner ones its single object, so a second CMOS entry
  // would fail the test.
  EXPECT_EQ(
      state["cmos"],
      (nlohmann::json{{{"offset", kCmosOffset}, {"value", shipped_cmos ^ 0x5A}, {"shipped", shipped_cmos}}}));
  EXPECT_EQ(state["flash"]["blocks"], 2);
  EXPECT_EQ(state["flash"]["first_offset"], 0x12000);
}

TEST_F(TavrinBoardFiles, InitWritesTheProfileAndShowReportsWhatDiffers) {
  ASSERT_EQ(board({"init", "--profile", "locked-processor"}).exit_status, 0);
  const auto shown = board({"show", "--json"});
  ASSERT_EQ(shown.exit_status, 0) << shown.err;
  const nlohmann::json report = nlohmann::json::parse(shown.out);
  EXPECT_EQ(report["board_file"], board_file().string());
  // The keys are JSON pointers into the board file. The whole object is compared, so a third
  // difference would fail too.
  EXPECT_EQ(report["differs"], nlohmann::json::parse(R"({"/processor/fully_unlocked": false,
                                                         "/processor/turbo_ratio_limits_programmable": false})"));
  EXPECT_EQ(report["resets"], nlohmann::json::array());
  // The board the commands load is the profile's: the locked processor runs
  // its performance cores at ratio 28, the unlocked one at 50.
  const auto ratio = run_tavrin(on_board({"get", "Performance Core Ratio", "--json"}));
  ASSERT_EQ(ratio.exit_status, 0) << ratio.err;
  EXPECT_EQ(nlohmann::json::parse(ratio.out)["value"], 28) << ratio.out;
}

TEST_F(TavrinBoardFiles, InitNeverWritesOverABoardFile) {
  // The second text gives a number where the profiles have an object. Both must be refused with
  // the same message: init goes by the file being there, not by whether it could be used.
  for (const std::string text : {"{\"summary\": \"mine\"}\n", "{\"processor\": 4}\n"}) {
    std::filesystem::create_directories(directory());
    std::ofstream(board_file(), std::ios::binary) << text;
    const auto run = board({"init", "--profile", "default"});
    EXPECT_EQ(run.exit_status, 1) << text;
    EXPECT_NE(run.err.find(board_file().string() + ": a board file is there already"), std::string::npos)
        << run.err;
    EXPECT_EQ(contents(board_file()), text);
  }
}

TEST_F(TavrinBoardFiles, WrongProfileOrSubcommandIsAUsageError) {
  // Each list goes through board(), which appends --board DIR. The bare {"import"} therefore also
  // shows that the directory is not taken for the recording, and two recordings get the same
  // message as none.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"init", "--profile", "nonesuch"}, "unknown profile 'nonesuch'"},
      {{"init"}, "board init needs --profile NAME"},
      {{"restart"}, "unknown board command 'restart'"},
      {{}, "board needs init, show, profiles, reset, power-cycle, import or replay"},
      {{"import"}, "board import needs the RECORDING"},
      {{"replay", "one.rec", "two.rec"}, "board replay needs the RECORDING"},
      {{"import", "list.rec", "--json"}, "board import takes only --board"},
      {{"replay", "list.rec", "--profile", "default"}, "board replay takes only --board"},
      {{"init", "--profile", "default", "--json"}, "board init prints no JSON"},
      {{"reset", "--json"}, "board reset prints no JSON"},
      {{"show", "--profile", "default"}, "only board init takes --profile"},
  };
  for (const auto &c : cases) {
    const auto run = board(c.arguments);
    // Status 2 marks a wrong command line; a board file that is in the way or broken gives 1 in
    // the other tests.
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(TavrinBoardFiles, TheBoardDirectoryGoesBeforeOrAfterTheCommand) {
  const std::vector<std::string> before = {"--board", directory().string()};
  std::vector<std::string> set = tool_test::with_item_library({"set", "Fast Boot", "1", "--save"});
  // Puts the option ahead of the command word: "--board DIR set ...".
  set.insert(set.begin(), before.begin(), before.end());
  const auto saved = run_tavrin(set);
  ASSERT_EQ(saved.exit_status, 0) << saved.err;
  // The state file in this directory shows that the leading option was obeyed and the setting was
  // not saved elsewhere.
  EXPECT_TRUE(std::filesystem::exists(state_file()));
  std::vector<std::string> get_before = tool_test::with_item_library({"get", "Fast Boot"});
  get_before.insert(get_before.begin(), before.begin(), before.end());
  for (const std::vector<std::string> &arguments : {get_before, on_board({"get", "Fast Boot"})}) {
    const auto run = run_tavrin(arguments);
    // The shipped value is 0 (Disabled), so 1 can only come from the state saved above, whichever
    // place the option has.
    EXPECT_NE(run.out.find("1 (Auto)"), std::string::npos) << run.out << run.err;
  }
}

TEST_F(TavrinBoardFiles, ABrokenBoardFileStopsEveryCommandWithItsLineAndKey) {
  // The key stands on the third line of this text, which is where the ":3:" in the expected
  // message comes from.
  const std::string broken = "{\n  \"board\": {\n    \"strap_code\": 9\n  }\n}\n";
  std::filesystem::create_directories(directory());
  std::ofstream(board_file(), std::ios::binary) << broken;
  const std::string message = board_file().string() + ":3: /board/strap_code: 9 is out of range: 0 to 7";
  // Two of the commands are not board subcommands: the file is checked whichever command loads the
  // board.
  for (const std::vector<std::string> &arguments :
       {on_board({"list"}), std::vector<std::string>{"events", "--board", directory().string()},
        std::vector<std::string>{"board", "show", "--board", directory().string()}}) {
    const auto run = run_tavrin(arguments);
    EXPECT_EQ(run.exit_status, 1) << arguments.front();
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
  EXPECT_EQ(contents(board_file()), broken);
  // No state file may appear either: the commands have to stop before they save anything.
  EXPECT_FALSE(std::filesystem::exists(state_file()));
}

TEST_F(TavrinBoardFiles, ShowReportsTheFaultsTheBoardSawAcrossRuns) {
  // A locked processor's turbo ratio limits are read-only: the write is a fault the board records.
  ASSERT_EQ(board({"init", "--profile", "locked-processor"}).exit_status, 0);
  // Each round is a separate process that exits with 0 although the board refuses the write. The
  // "(2x)" expected below needs the first run's count to be kept and the second's added to it.
  for (int run = 0; run < 2; ++run)
    ASSERT_EQ(run_tavrin(on_board({"set-ratio", "P0", "50", "--apply"})).exit_status, 0);
  const auto shown = board({"show"});
  ASSERT_EQ(shown.exit_status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Faults seen:\n  board: write to read-only turbo ratio limit MSR 429 (2x)\n"),
            std::string::npos)
      << shown.out;
}

}  // namespace
