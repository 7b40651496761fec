// tavrin-flash update stopped anywhere in its run, by a signal or by a full
// disk: afterwards the board directory is wholly as it was or wholly
// updated, the next command works, and nothing is left beside its files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/commit_kills/commit_kills.h"

namespace {

namespace fs = std::filesystem;
using commit_kills::Snapshot;

// A byte of region 6, which every update writes, so that the image
// flashed before the update under test differs from the one it flashes.
constexpr std::size_t kChangedRomByte = 0x500100;
constexpr int kKillsPerSignal = 40;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kFlashSize = 16 * 1024 * 1024;
// Room for the old state and a whole new one beside it.
constexpr std::size_t kSmallFilesystemSize = 40 * 1024 * 1024;
// The update clears the NVRAM and sets the update flag: it changes both
// the state file and the flash image.
const std::string kFlags = "clear-nv,set-update-flag";

class InterruptedUpdate : public testing::Test {
 protected:
  void SetUp() override {
    work_ = commit_kills::test_directory("interrupted-update");
    ASSERT_EQ(tool({"make-image", file("rom")}), 0);
    ASSERT_EQ(tool({"make-capsule", file("rom"), file("capsule")}), 0);
    std::fstream rom(file("rom"), std::ios::in | std::ios::out | std::ios::binary);
    rom.seekp(static_cast<std::streamoff>(kChangedRomByte));
    rom.put('\x5A');
    rom.close();
    ASSERT_EQ(tool({"make-capsule", file("rom"), file("older-capsule")}), 0);
    ASSERT_EQ(tool({"update", "--board", file("old"), "--flags", "set-update-flag", file("older-capsule")}),
              0);
    old_ = commit_kills::snapshot(file("old"));
    commit_kills::restore(old_, file("updated"));
    ASSERT_EQ(tool({"update", "--board", file("updated"), "--flags", kFlags, file("capsule")}), 0);
    updated_ = commit_kills::snapshot(file("updated"));
    ASSERT_NE(old_.at("flash.bin"), updated_.at("flash.bin"));
    ASSERT_NE(old_.at("nvram.json"), updated_.at("nvram.json"));
  }
  void TearDown() override { fs::remove_all(work_); }

  std::string file(const char *name) const { return (work_ / name).string(); }

  static int tool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TAVRIN_FLASH_PATH);
    return commit_kills::run(arguments);
  }

  std::vector<std::string> update_of(const fs::path &board) const {
    return {TAVRIN_FLASH_PATH, "update", "--board", board.string(), "--flags", kFlags, file("capsule")};
  }

  // The next command works on the board, and leaves it wholly old or wholly updated.
  void expect_whole(const fs::path &board, const std::string &what) const {
    EXPECT_EQ(tool({"info", "--board", board.string()}), 0) << what;
    EXPECT_EQ(commit_kills::apart_from_both(commit_kills::snapshot(board), old_, updated_), "") << what;
  }

  fs::path work_;
  Snapshot old_;
  Snapshot updated_;
};

class KilledUpdate : public InterruptedUpdate, public testing::WithParamInterface<int> {};

TEST_P(KilledUpdate, LeavesTheOldStateOrTheNew) {
  const fs::path board = work_ / "board";
  commit_kills::kill_at_random_points(update_of(board), board, old_, GetParam(), kKillsPerSignal,
                                      [&](const std::string &kill) { expect_whole(board, kill); });
  EXPECT_EQ(commit_kills::snapshot(board), updated_) << "the whole run";
}

INSTANTIATE_TEST_SUITE_P(EachSignal, KilledUpdate, testing::Values(SIGINT, SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int> &signal) {
                           return sigabbrev_np(signal.param);
                         });

TEST_F(InterruptedUpdate, FullDiskLeavesTheOldStateOrTheNew) {
  const commit_kills::SmallFilesystem disk(work_ / "disk", kSmallFilesystemSize);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const fs::path board = work_ / "disk" / "board";
  const fs::path filler = work_ / "disk" / "filler";
  const std::size_t state_size = updated_.at("nvram.json").size();
  // From no room at all, through room for the flash image but not all of
  // the state file, to room for everything.
  std::vector<std::size_t> free_sizes{0, kPage};
  for (std::size_t extra = 0; extra <= state_size + 4 * kPage; extra += kPage)
    free_sizes.push_back(kFlashSize + extra);
  int refused = 0;
  for (const std::size_t free : free_sizes) {
    commit_kills::restore(old_, board);
    disk.fill_leaving(filler, free);
    const int status = commit_kills::run(update_of(board));
    EXPECT_TRUE(status == 0 || status == 1) << free << " bytes free: exit status " << status;
    refused += status == 1 ? 1 : 0;
    fs::remove(filler);
    expect_whole(board, std::to_string(free) + " bytes free");
  }
  EXPECT_GT(refused, 0) << "no update ran out of room";
  EXPECT_LT(refused, static_cast<int>(free_sizes.size())) << "no update had room enough";
}

}  // namespace
