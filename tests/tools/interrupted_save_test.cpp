// tavrin set --save stopped anywhere in its run, by a signal or by a full
// disk: afterwards the board directory is wholly as it was or wholly
// saved, the next command works, and nothing is left beside its files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/commit_kills/commit_kills.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using commit_kills::Snapshot;

constexpr int kKillsPerSignal = 35;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kSmallFilesystemSize = 1024 * 1024;
const std::string kItem = "Fast Boot";

class InterruptedSave : public testing::Test {
 protected:
  // Builds the two reference states with the tool itself: the item saved as 1, then a restored
  // copy of that directory saved as 0. Starting the second save from the copy keeps the snapshots
  // apart by just what one save changes. If they were equal, the later comparisons could not tell
  // whether a save had happened, hence the last assertion.
  void SetUp() override {
    work_ = commit_kills::test_directory("interrupted-save");
    ASSERT_EQ(commit_kills::run(save_of(work_ / "old", "1")), 0);
    old_ = commit_kills::snapshot(work_ / "old");
    commit_kills::restore(old_, work_ / "saved");
    ASSERT_EQ(commit_kills::run(save_of(work_ / "saved", "0")), 0);
    saved_ = commit_kills::snapshot(work_ / "saved");
    ASSERT_NE(old_, saved_);
  }
  void TearDown() override { fs::remove_all(work_); }

  static std::vector<std::string> tavrin(std::vector<std::string> arguments) {
    // The library options go in before the program's path, so that the path ends up first in the
    // list.
    arguments = tool_test::with_item_library(arguments);
    arguments.insert(arguments.begin(), TAVRIN_TOOL);
    return arguments;
  }
  static std::vector<std::string> save_of(const fs::path &board, const std::string &value) {
    return tavrin({"set", kItem, value, "--save", "--board", board.string()});
  }

  // The next command works on the board, and leaves it wholly old or wholly saved.
  void expect_whole(const fs::path &board, const std::string &what) const {
    // The get runs before the snapshot, so the comparison also covers what that command itself
    // leaves in the directory.
    EXPECT_EQ(commit_kills::run(tavrin({"get", kItem, "--board", board.string()})), 0) << what;
    EXPECT_EQ(commit_kills::apart_from_both(commit_kills::snapshot(board), old_, saved_), "") << what;
  }

  fs::path work_;
  Snapshot old_;
  Snapshot saved_;
};

class KilledSave : public InterruptedSave, public testing::WithParamInterface<int> {};

TEST_P(KilledSave, LeavesTheOldStateOrTheNew) {
  const fs::path board = work_ / "board";
  commit_kills::kill_at_random_points(save_of(board, "0"), board, old_, GetParam(), kKillsPerSignal,
                                      [&](const std::string &kill) { expect_whole(board, kill); });
  // Stricter than expect_whole, which also accepts the old state: a save that never got through
  // would pass there after every kill, but fails here.
  EXPECT_EQ(commit_kills::snapshot(board), saved_) << "the whole run";
}

INSTANTIATE_TEST_SUITE_P(EachSignal, KilledSave, testing::Values(SIGINT, SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int> &signal) {
                           // Gives the name without its SIG prefix, such as INT for SIGINT, which
                           // fits the letters and digits gtest allows in a parameter's name.
                           return sigabbrev_np(signal.param);
                         });

TEST_F(InterruptedSave, FullDiskLeavesTheOldStateOrTheNew) {
  const commit_kills::SmallFilesystem disk(work_ / "disk", kSmallFilesystemSize);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const fs::path board = work_ / "disk" / "board";
  const fs::path filler = work_ / "disk" / "filler";
  std::size_t state_size = 0;
  for (const auto &[name, bytes] : saved_) state_size += bytes.size();
  int refused = 0;
  int runs = 0;
  // Goes up a page at a time to four pages past the saved bytes. With 10000 bytes of state the
  // limit is 26384, so the last run has 24576 bytes free and there are seven runs.
  for (std::size_t free = 0; free <= state_size + 4 * kPage; free += kPage, ++runs) {
    commit_kills::restore(old_, board);
    // The filler comes after the board is restored, so that the free bytes are what the save
    // itself has to work with.
    disk.fill_leaving(filler, free);
    const int status = commit_kills::run(save_of(board, "0"));
    EXPECT_TRUE(status == 0 || status == 1) << free << " bytes free: exit status " << status;
    refused += status == 1 ? 1 : 0;
    // The filler goes before the check, so that the get is not refused for want of room.
    fs::remove(filler);
    expect_whole(board, std::to_string(free) + " bytes free");
  }
  EXPECT_GT(refused, 0) << "no save ran out of room";
  EXPECT_LT(refused, runs) << "no save had room enough";
}

}  // namespace
