// The board directory's one commit: what an interrupted commit left is
// carried out or undone by the next program, and a journal that is not one
// is refused at its line and left as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/board/board.h"
#include "sim/state/board_directory.h"
#include "sim/state/directory_commit.h"
#include "sim/state/fault_record.h"
#include "sim/state/staged_capsule_file.h"
#include "tests/sim/file_contents.h"

namespace {

namespace fs = std::filesystem;

// The byte the board directory tests mark, at 0x40.
constexpr std::uint8_t kCommitMarkByte = 0x40;
constexpr std::uint8_t kOld = 0x11;
constexpr std::uint8_t kNew = 0x22;
const std::string kFaultsText = "{\"faults\": []}\n";

std::uint8_t loaded_mark(const fs::path &directory) {
  sim::reset_board();
  sim::load_board(directory);
  return sim::board().devices().cmos().byte(kCommitMarkByte);
}

// A directory whose state file holds the old mark, and the text of one
// holding the new mark, as an interrupted commit would have left it beside.
class InterruptedCommit : public testing::Test {
 protected:
  void SetUp() override {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    directory_ = fs::path(testing::TempDir()) / ("directory-commit-" + std::to_string(getpid()) + "-" + test);
    fs::remove_all(directory_);
    save_mark(kNew);
    new_state_ = contents(state_file());
    fs::remove_all(directory_);
    save_mark(kOld);
  }
  void TearDown() override { fs::remove_all(directory_); }

  void save_mark(std::uint8_t mark) {
    sim::reset_board();
    sim::board().devices().cmos().set_byte(kCommitMarkByte, mark);
    sim::save_board(directory_);
  }
  fs::path state_file() const { return directory_ / sim::kStateFileName; }
  fs::path beside(const fs::path &file) const { return fs::path(file.string() + ".new"); }
  fs::path journal() const { return directory_ / sim::kCommitJournalFileName; }
  // A journal naming the files, the first entry on line 4.
  std::string journal_naming(const std::vector<fs::path> &targets) const {
    std::string files;
    for (const fs::path &target : targets) {
      files += std::string(files.empty() ? "" : ",\n") + "    {\"new\": \"" + beside(target).string() +
               "\", \"target\": \"" + target.string() + "\"}";
    }
    return "{\n  \"version\": 1,\n  \"files\": [\n" + files + "\n  ]\n}\n";
  }

  fs::path directory_;
  std::string new_state_;
};

// Cut short before its renames, or after the state file's.
TEST_F(InterruptedCommit, ThatStoodIsCarriedOutByTheNextProgram) {
  const fs::path faults = directory_ / sim::kFaultRecordFileName;
  for (const bool state_file_renamed : {false, true}) {
    SCOPED_TRACE(state_file_renamed);
    save_mark(kOld);
    write_file(state_file_renamed ? state_file() : beside(state_file()), new_state_);
    write_file(beside(faults), kFaultsText);
    write_file(journal(), journal_naming({state_file(), faults}));
    EXPECT_EQ(loaded_mark(directory_), kNew);
    EXPECT_EQ(contents(faults), kFaultsText);
    EXPECT_EQ(entries(directory_),
              (std::vector<std::string>{"board.lock", "faults.json", "nvram.json", "running.json"}));
    fs::remove(faults);
  }
}

// A commit that removes a file names it without a new file; cut short
// before the removal, the next program removes it.
TEST_F(InterruptedCommit, ThatStoodRemovesTheFilesItRemoves) {
  const fs::path staged = directory_ / sim::kStagedCapsuleFileName;
  write_file(staged, "a staged capsule the commit removes");
  write_file(beside(state_file()), new_state_);
  write_file(journal(), "{\n  \"version\": 1,\n  \"files\": [\n    {\"new\": \"" +
                            beside(state_file()).string() + "\", \"target\": \"" + state_file().string() +
                            "\"},\n    {\"target\": \"" + staged.string() + "\"}\n  ]\n}\n");
  EXPECT_EQ(loaded_mark(directory_), kNew);
  EXPECT_EQ(entries(directory_), (std::vector<std::string>{"board.lock", "nvram.json", "running.json"}));
}

TEST_F(InterruptedCommit, ThatHadNotStoodIsUndone) {
  write_file(beside(state_file()), new_state_);
  write_file(beside(journal()), journal_naming({state_file()}));
  EXPECT_EQ(loaded_mark(directory_), kOld);
  EXPECT_EQ(entries(directory_), (std::vector<std::string>{"board.lock", "nvram.json", "running.json"}));
}

TEST_F(InterruptedCommit, JournalThatIsNotOneIsRefusedAtItsLineAndLeft) {
  const fs::path elsewhere = fs::path(testing::TempDir()) / ("elsewhere-" + std::to_string(getpid()));
  const struct {
    std::string text;
    int line;
    std::string says;
  } cases[] = {
      {"{\n  \"version\": 1,\n  \"files\": [\n", 3, "unexpected end of input"},
      {"{\"version\": 2, \"files\": []}", 1, "not a commit journal of version 1"},
      {"{\"version\": 1}", 1, "no array \"files\""},
      {"{\n  \"version\": 1,\n  \"files\": [\n    {\"new\": 1}\n  ]\n}", 4,
       "a file must have the string \"target\""},
      {"{\n  \"version\": 1,\n  \"files\": [\n    {\"target\": 1}\n  ]\n}", 4,
       "a file must have the string \"target\""},
      {journal_naming({elsewhere}), 4, "is not one of the board directory's"},
      {"{\n  \"version\": 1,\n  \"files\": [\n    {\"target\": \"" + elsewhere.string() + "\"}\n  ]\n}\n", 4,
       "is not one of the board directory's"},
      {"{\n  \"version\": 1,\n  \"files\": [\n    {\"new\": \"" + (directory_ / "other").string() +
           "\", \"target\": \"" + state_file().string() + "\"}\n  ]\n}\n",
       4, "is not one of the board directory's"},
  };
  write_file(beside(state_file()), new_state_);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.says);
    write_file(journal(), c.text);
    try {
      loaded_mark(directory_);
      ADD_FAILURE() << "loaded";
    } catch (const sim::BoardStateError &error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind(journal().string() + ":" + std::to_string(c.line) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    EXPECT_EQ(contents(journal()), c.text);
    EXPECT_EQ(contents(beside(state_file())), new_state_);
  }
}

}  // namespace
