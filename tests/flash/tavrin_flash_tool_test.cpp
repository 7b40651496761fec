// tavrin-flash as a user runs it, on a board directory of the test's own.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace flash_test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct ToolRun {
  int exit_status;
  std::string out;
  std::string err;
};

std::string file_text(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TavrinFlashToolTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two builds' runs of the same test apart.
    directory_ = fs::temp_directory_path() /
                 ("tavrin-flash-" + std::to_string(getpid()) + "-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path file(const char *name) const { return directory_ / name; }
  fs::path board_directory() const { return directory_ / "board"; }
  std::string board() const { return "--board " + board_directory().string(); }

  ToolRun tool(const std::string &arguments) const {
    const std::string command = std::string(TAVRIN_FLASH_PATH) + " " + arguments + " >" +
                                file("out").string() + " 2>" + file("err").string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text(file("out")), file_text(file("err"))};
  }

  // The board's reference image wrapped in a capsule.
  std::string capsule() const {
    EXPECT_EQ(tool("make-image " + file("rom").string()).exit_status, 0);
    EXPECT_EQ(tool("make-capsule " + file("rom").string() + " " + file("cap").string()).exit_status, 0);
    return file("cap").string();
  }

 private:
  fs::path directory_;
};

TEST_F(TavrinFlashToolTest, InfoShowsTheExportsAndTheRunningFirmware) {
  const ToolRun run = tool("info");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  for (const char *line :
       {"KAFU_mb", "VELLA-R550S-TX-M2", "KAFU_pmbase", "0x1800", "model         VELLA-R550S-TX-M2",
        "brand         ZOVI", "project code  Q8840", "version       14.02"}) {
    EXPECT_THAT(run.out, HasSubstr(line));
  }
}

TEST_F(TavrinFlashToolTest, CheckReportsTheBlocksAnUpdateWouldWrite) {
  const ToolRun run = tool(board() + " check " + capsule());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "Image validation sucessfully completed. \n2772 blocks to write\n");
  const ToolRun partial = tool(board() + " check --flags partial,clear-nv " + capsule());
  EXPECT_THAT(partial.out, HasSubstr("100 blocks to write"));
}

TEST_F(TavrinFlashToolTest, UpdateFlashesTheBoardDirectorysFirmwareWithAProgressBar) {
  const ToolRun run = tool(board() + " update " + capsule());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "BIOS update successfully completed. \n");
  EXPECT_THAT(run.err, HasSubstr("] 100%  region 10 at 0x567000"));
  EXPECT_EQ(fs::file_size(board_directory() / "flash.bin"), 0x1000000u);

  const ToolRun backup = tool(board() + " --no-capsule-service backup " + file("back").string());
  EXPECT_EQ(backup.exit_status, 0) << backup.err;
  EXPECT_EQ(backup.out, "Image read successfully completed.\n");
  EXPECT_EQ(file_text(file("back")), file_text(board_directory() / "flash.bin"));
}

TEST_F(TavrinFlashToolTest, FailuresExitWithTheLibrarysStatusAndMessage) {
  struct Case {
    std::string arguments;
    std::string error;
  };
  std::ofstream(file("not-a-capsule")) << "plain text";
  const Case cases[] = {
      {"check " + file("not-a-capsule").string(),
       "tavrin-flash check: 0x80001000 The file format is not correct. Ensure that the filename extension is "
       ".CAP.\n"},
      {"check --caller-id 0x0400 " + capsule(), "tavrin-flash check: 0x80000022 "},
      {"--no-capsule-service update " + capsule(),
       "tavrin-flash update: 0x80001002 Image integrity check failed.\n"},
      {"backup " + file("back").string(),
       "tavrin-flash backup: 0x80001004 BIOS backup is not supported due to security policy.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = tool(c.arguments);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, testing::StartsWith(c.error));
  }
}

TEST_F(TavrinFlashToolTest, TheBoardFilesFaultsFailTheUpdateAndTheTraceShowsTheFailedErase) {
  fs::create_directories(board_directory());
  std::ofstream(board_directory() / "board.json") << R"({"faults": {"flash": {"failing_erases": [1]}}})";
  const std::string capsule_file = capsule();
  const ToolRun run = tool(board() + " update --trace=" + file("trace").string() + " " + capsule_file);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(run.err, HasSubstr("0x80000030 BIOS update failed: flash erase or write error."));
  const std::string trace = file_text(file("trace"));
  EXPECT_THAT(trace, HasSubstr("smi        command 0x20 flash service: begin session\n"));
  EXPECT_THAT(trace,
              HasSubstr("smi        command 0x22 flash service: erase offset 0x00530000 size 0x00001000"));
  EXPECT_THAT(trace, HasSubstr("smi        command 0x24 flash service: end session\n"));
  // The trace leaves the command's own output alone.
  EXPECT_EQ(tool(board() + " update --trace-json " + capsule_file).out, run.out);
}

TEST_F(TavrinFlashToolTest, EveryCommandHasHelpAndWrongUsageSaysSo) {
  for (const char *command : {"info", "check", "update", "backup", "make-capsule", "make-image"}) {
    SCOPED_TRACE(command);
    const ToolRun run = tool(std::string(command) + " --help");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.out, testing::StartsWith("Usage: tavrin-flash [BOARD OPTIONS] " + std::string(command)));
  }
  EXPECT_THAT(tool("--help").out, HasSubstr("Commands:"));
  EXPECT_THAT(tool("check --help").out, HasSubstr("store-block-write"));
  for (const char *wrong : {"", "flash", "check", "check --flags partial,bogus x", "info --caller-id 1"}) {
    SCOPED_TRACE(wrong);
    const ToolRun run = tool(wrong);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_THAT(run.err, HasSubstr("--help'"));
  }
}

}  // namespace
}  // namespace flash_test
