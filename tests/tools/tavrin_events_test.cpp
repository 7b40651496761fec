// tavrin events: the resets the board raised itself, remembered in its board
// directory from the run in which they happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"
#include "sim/state/board_directory.h"
#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// A board directory of the test's own, not there yet.
class TavrinEvents : public testing::Test {
 protected:
  // The name joins the process id and the test's name, so two tests, or two processes running the
  // same test, get different directories. The removal clears what an earlier process with the same
  // id may have left; a path that is not there is no error.
  void SetUp() override {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    directory_ = std::filesystem::path(testing::TempDir()) /
                 ("tavrin-events-" + std::to_string(getpid()) + "-" + test);
    std::filesystem::remove_all(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The flag goes after the command's own words, so {"board", "reset"} becomes "board reset
  // --board DIR", the very text the run names are compared with below.
  std::vector<std::string> on_board(std::vector<std::string> arguments) const {
    arguments.insert(arguments.end(), {"--board", directory_.string()});
    return arguments;
  }

  // Software arms the watchdog for 30 seconds and never feeds it again.
  static sim::BoardReset WatchdogExpires(const std::filesystem::path &directory) {
    // The reset is raised in the test's own process: the board is loaded from the directory, moved
    // on and saved back, and the later tool runs learn of it through that directory.
    sim::load_board(directory);
    {
      // The inner scope ends the library's life before the board is saved.
      host::ItemLibrary library(ITEM_LIBRARY);
      host::Catalogue &catalogue = host::Catalogue::instance();
      catalogue.write(catalogue.position_of("Watch Dog Timer"), 30, 0);
      // The clock counts milliseconds, so 30000 is just the 30 seconds written above and the
      // watchdog runs out within this call.
      sim::board().clock().advance(30000);
    }
    sim::save_board(directory);
    return sim::board().resets().at(0);
  }

  const std::filesystem::path &directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

TEST_F(TavrinEvents, AFreshBoardHasNoResets) {
  // SetUp left no directory behind, so a board that was never saved must count as one without
  // resets and not as an error.
  auto run = run_tavrin(on_board({"events"}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "No resets recorded.\n");
}

TEST_F(TavrinEvents, ShowsTheWatchdogResetOfAnEarlierRunAfterOtherCommands) {
  const sim::BoardReset reset = WatchdogExpires(directory());
  ASSERT_GE(reset.time_ms, 30000u);
  ASSERT_LT(reset.time_ms, 31000u);
  // This run loads the board and saves it again, so the reset has to survive another command's
  // write.
  ASSERT_EQ(run_tavrin(with_item_library(on_board({"set", "Fast Boot", "1", "--save"}))).exit_status, 0);

  auto run = run_tavrin(on_board({"events"}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // A time of 30007 ms must print as 30.007, hence the zero padding. The bounds asserted above
  // keep the text to six characters.
  char time[16];
  std::snprintf(time, sizeof time, "%u.%03u", static_cast<unsigned>(reset.time_ms / 1000),
                static_cast<unsigned>(reset.time_ms % 1000));
  EXPECT_EQ(run.out, "watchdog reset at " + std::string(time) + " s\n");

  auto json = run_tavrin(on_board({"events", "--json"}));
  EXPECT_EQ(json.exit_status, 0) << json.err;
  // The innermost braces make one object and the pair around it an array of one. The run is null
  // because no name was set before this reset.
  EXPECT_EQ(
      nlohmann::json::parse(json.out),
      nlohmann::json({{"resets", {{{"cause", "watchdog"}, {"time_ms", reset.time_ms}, {"run", nullptr}}}}}));
}

// Each reset names the run it happened in: the tool's own runs by their
// command line, and one that a run named before the board reset itself.
TEST_F(TavrinEvents, EachResetSaysWhichRunItHappenedIn) {
  sim::name_run("tavrin sensors --watch");
  const sim::BoardReset watchdog = WatchdogExpires(directory());
  // The name would otherwise stay set for later tests in this process, and one of them expects a
  // reset without a run.
  sim::name_run("");
  EXPECT_EQ(watchdog.run, "tavrin sensors --watch");
  ASSERT_EQ(run_tavrin(on_board({"board", "reset"})).exit_status, 0);
  ASSERT_EQ(run_tavrin({"board", "--board", directory().string(), "power-cycle"}).exit_status, 0);

  // The last two commands place --board differently, and each run's name must keep the words in
  // the order they were given.
  const std::vector<std::string> runs{"tavrin sensors --watch",
                                      "tavrin board reset --board " + directory().string(),
                                      "tavrin board --board " + directory().string() + " power-cycle"};
  const std::vector<std::string> events = tool_test::lines(run_tavrin(on_board({"events"})).out);
  // The sizes are asserted first because the loop and the checks on events[1] and events[2] index
  // without a bounds check.
  ASSERT_EQ(events.size(), runs.size());
  const nlohmann::json resets =
      nlohmann::json::parse(run_tavrin(on_board({"events", "--json"})).out)["resets"];
  ASSERT_EQ(resets.size(), runs.size());
  for (std::size_t index = 0; index < runs.size(); ++index) {
    // The times of the tool's own runs are not known here, so only the end of each line and,
    // below, the start are compared.
    EXPECT_TRUE(events[index].ends_with(" s, in the run of: " + runs[index])) << events[index];
    EXPECT_EQ(resets[index]["run"], runs[index]);
  }
  EXPECT_TRUE(events[1].starts_with("warm reset at ")) << events[1];
  EXPECT_TRUE(events[2].starts_with("power cycle at ")) << events[2];
}

TEST_F(TavrinEvents, TakesNoOperands) {
  auto run = run_tavrin(on_board({"events", "now"}));
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "tavrin events: unexpected argument 'now'\nTry 'tavrin events --help'.\n");
}

}  // namespace
