// tavrin-flash as a user runs it, on a board directory of the test's own.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/firmware/firmware_image.h"
#include "tests/flash/shell_command.h"
#include "tools/flash/capsule_image.h"

namespace flash_test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The ROM image follows the capsule's header; the board identification
// record sits where the board keeps it in the ROM.
constexpr std::size_t kRomInCapsule = tavrin_flash::kCapsuleHeaderSize;
constexpr std::size_t kRecordInCapsule = kRomInCapsule + sim::kBoardIdRecordOffset;

// exit_status is the tool's own exit code, or -1 when it did not exit normally, for example when a
// signal ended it.
struct ToolRun {
  int exit_status;
  std::string out;
  std::string err;
};

std::string file_text(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path &file, const std::string &bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Runs tavrin-flash with the board directory `board` as its default, its
// output to `out` (else to the folder's "out") and its errors to the
// folder's "err"; what it printed is read from those two.
ToolRun run_tool(const fs::path &board, const fs::path &folder, const std::string &arguments,
                 const std::string &out = "") {
  const fs::path out_file = folder / "out";
  const fs::path err_file = folder / "err";
  const int status =
      run_shell_command("TAVRIN_BOARD_DIR", board.string(), TAVRIN_FLASH_PATH + (" " + arguments),
                        out.empty() ? out_file.string() : out, err_file.string());
  return {status, file_text(out_file), file_text(err_file)};
}

// The board's reference image wrapped in a capsule by the tool, made once
// for the tests of this process in a directory of its own, removed when
// they end.
class SharedCapsule {
 public:
  SharedCapsule()
      : directory_(fs::temp_directory_path() / ("tavrin-flash-" + std::to_string(getpid()) + "-capsule")) {
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    const fs::path rom = directory_ / "rom";
    EXPECT_EQ(run("make-image " + rom.string()).exit_status, 0);
    EXPECT_EQ(run("make-capsule " + rom.string() + " " + file().string()).exit_status, 0);
    bytes_ = file_text(file());
  }
  ~SharedCapsule() { fs::remove_all(directory_); }
  SharedCapsule(const SharedCapsule &) = delete;
  SharedCapsule &operator=(const SharedCapsule &) = delete;

  fs::path file() const { return directory_ / "cap"; }
  const std::string &bytes() const { return bytes_; }

 private:
  ToolRun run(const std::string &arguments) const {
    return run_tool(directory_ / "board", directory_, arguments);
  }

  fs::path directory_;
  std::string bytes_;
};

const SharedCapsule &shared_capsule() {
  static const SharedCapsule capsule;
  return capsule;
}

class TavrinFlashToolTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two builds' runs of the same test apart.
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ranges::replace(test, '/', '-');
    directory_ = fs::temp_directory_path() / ("tavrin-flash-" + std::to_string(getpid()) + "-" + test);
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path file(const char *name) const { return directory_ / name; }
  // The board a run without --board works on.
  fs::path default_board() const { return directory_ / "board"; }

  ToolRun tool(const std::string &arguments, const std::string &out = "") const {
    return run_tool(default_board(), directory_, arguments, out);
  }

  // The board's reference image wrapped in a capsule.
  static std::string capsule() { return shared_capsule().file().string(); }

  // The capsule with `bytes` written over it at `offset`.
  std::string capsule_with(std::size_t offset, const std::string &bytes, const char *name) const {
    std::string image = shared_capsule().bytes();
    image.replace(offset, bytes.size(), bytes);
    write_file(file(name), image);
    return file(name).string();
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

TEST_F(TavrinFlashToolTest, CheckReportsAnUpperBoundOfTheBlocksAnUpdateWouldWrite) {
  const ToolRun run = tool("check " + capsule());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "Image validation sucessfully completed.\nat most 2772 blocks to write\n");
  const ToolRun partial = tool("check --flags=partial,clear-nv " + capsule());
  EXPECT_THAT(partial.out, HasSubstr("at most 100 blocks to write"));
}

TEST_F(TavrinFlashToolTest, CommandsThatChangeNothingWriteNoBoardFiles) {
  const std::string cap = capsule();
  const std::string board = "--board " + file("board-given").string() + " ";
  for (const std::string &command : std::vector<std::string>{
           "info", "check " + cap, "--no-capsule-service backup " + file("back").string()}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(tool(board + command).exit_status, 0);
    EXPECT_FALSE(fs::exists(file("board-given")));
    EXPECT_EQ(tool(command).exit_status, 0);
    EXPECT_FALSE(fs::exists(default_board()));
  }
}

TEST_F(TavrinFlashToolTest, UpdateFlashesTheDefaultBoardWithItsProgressOnLines) {
  const ToolRun run = tool("update " + capsule());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "BIOS update successfully completed.\n");
  EXPECT_THAT(run.err, HasSubstr("  region 10 at 0x564000\n100%  done\n"));
  EXPECT_EQ(fs::file_size(default_board() / "flash.bin"), 0x1000000u);

  const ToolRun backup = tool("--no-capsule-service backup -", file("back").string());
  EXPECT_EQ(backup.exit_status, 0) << backup.err;
  EXPECT_EQ(backup.err, "Image read successfully completed.\n");
  EXPECT_EQ(file_text(file("back")), file_text(default_board() / "flash.bin"));
}

// The staged file's head: its flags word at byte 12, then the method and
// the capsule's length; the capsule follows at byte 24.
TEST_F(TavrinFlashToolTest, AnUpdateTheFirmwareDefersIsKeptForTheNextBootWithItsFlags) {
  const ToolRun run = tool("update --caller-id=0x0200 --flags=clear-nv,set-update-flag " + capsule());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "nothing written yet: the firmware keeps the capsule and flashes it at the next boot "
            "('tavrin board reset')\n");
  EXPECT_THAT(run.out + run.err, testing::Not(HasSubstr("integrity")));
  EXPECT_FALSE(fs::exists(default_board() / "flash.bin"));
  const std::string staged = file_text(default_board() / "staged-capsule.bin");
  ASSERT_EQ(staged.size(), 24 + shared_capsule().bytes().size());
  EXPECT_EQ(staged.substr(12, 12), std::string("\x00\x88\x00\x00\x02\x00\x00\x00\x00\x10\x00\x01", 12));
  EXPECT_TRUE(staged.ends_with(shared_capsule().bytes()));
}

TEST_F(TavrinFlashToolTest, AFileThatIsNotExactlyACapsuleIsRefusedBeforeTheLibrary) {
  const std::string &whole = shared_capsule().bytes();
  const struct {
    const char *name;
    std::string bytes;
    std::string found;
  } cases[] = {
      {"half", whole.substr(0, 0x800000), "8388608 found"},
      {"short", whole.substr(0, tavrin_flash::kCapsuleImageSize - 1), "16781311 found"},
      {"long", whole + '\0', "more found"},
      {"text", "plain text", "10 found"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file(c.name), c.bytes);
    for (const char *command : {"check ", "update "}) {
      const ToolRun run = tool(command + file(c.name).string());
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_THAT(run.err, HasSubstr(": not a capsule: 16781312 bytes expected, " + c.found + "\n"));
    }
  }
  const ToolRun endless = tool("check /dev/zero");
  EXPECT_EQ(endless.exit_status, 1);
  EXPECT_THAT(endless.err, HasSubstr("16781312 bytes expected, more found"));
  EXPECT_FALSE(fs::exists(default_board()));
}

// An image that cannot be this board's: the bytes written over the capsule
// (made only by the test that uses them), and the reason the tool gives.
struct ForeignImage {
  std::size_t offset;
  std::string (*bytes)();
  const char *name;
  std::string reason;
};

void PrintTo(const ForeignImage &image, std::ostream *out) { *out << image.name; }

class ForeignImageTest : public TavrinFlashToolTest, public testing::WithParamInterface<ForeignImage> {};

TEST_P(ForeignImageTest, IsRefusedUnlessForced) {
  const ForeignImage &image = GetParam();
  const std::string cap = capsule_with(image.offset, image.bytes(), image.name);
  for (const char *command : {"check ", "update "}) {
    SCOPED_TRACE(command);
    const ToolRun run = tool(command + cap);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr(image.reason));
    EXPECT_THAT(run.err, HasSubstr("give --force"));
  }
  EXPECT_FALSE(fs::exists(default_board()));
}

INSTANTIATE_TEST_SUITE_P(
    Images, ForeignImageTest,
    testing::Values(ForeignImage{kRecordInCapsule + sim::kBoardIdModelOffset,
                                 [] { return std::string("OTHER-BOARD", sizeof "OTHER-BOARD"); }, "model",
                                 "its model is 'OTHER-BOARD', this board's is 'VELLA-R550S-TX-M2'"},
                    ForeignImage{kRecordInCapsule + sim::kBoardIdBrandOffset,
                                 [] { return std::string("ACME"); }, "brand",
                                 "its brand is 'ACME', this board's is 'ZOVI'"},
                    ForeignImage{kRecordInCapsule + sim::kBoardIdProjectOffset,
                                 [] { return std::string("Q9999"); }, "project",
                                 "its project code is 'Q9999'"},
                    ForeignImage{kRecordInCapsule, [] { return std::string(9, '\xFF'); }, "no_record",
                                 "the image has no board identification record"},
                    ForeignImage{kRomInCapsule, [] { return std::string(tavrin_flash::kRomImageSize, '\0'); },
                                 "zeros", "the ROM image is all zeros"}),
    [](const testing::TestParamInfo<ForeignImage> &image) { return std::string(image.param.name); });

TEST_F(TavrinFlashToolTest, AnImageOfAnotherBoardIsCheckedWhenForced) {
  EXPECT_EQ(
      tool("check --force " + capsule_with(kRecordInCapsule + sim::kBoardIdBrandOffset, "ACME", "forced"))
          .exit_status,
      0);
}

TEST_F(TavrinFlashToolTest, AForcedForeignImageSaysHowToGetTheBoardsOwnFirmwareBack) {
  const ToolRun run =
      tool("update --force " + capsule_with(kRomInCapsule, std::string(0x1000000, '\0'), "zeros"));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("the board now runs the forced image (the ROM image is all zeros) and may "
                                 "refuse the next update; removing " +
                                 (default_board() / "flash.bin").string() +
                                 " gives the board its own firmware back\n"));
  const ToolRun own = tool("update --board " + file("own-board").string() + " " + capsule());
  EXPECT_EQ(own.exit_status, 0) << own.err;
  EXPECT_THAT(own.err, testing::Not(HasSubstr("forced image")));
}

TEST_F(TavrinFlashToolTest, FailuresExitWithTheStatusAndItsCause) {
  struct Case {
    std::string arguments;
    std::string error;
  };
  const Case cases[] = {
      {"check --caller-id 0x0400 " + capsule(),
       "tavrin-flash check: 0x80000022 the caller identifier is not accepted\n"},
      {"--no-capsule-service update " + capsule(),
       "tavrin-flash update: 0x80001002 the firmware's flash policy reports no capsule service (Image "
       "integrity check failed.)\n"},
      {"backup " + file("back").string(),
       "tavrin-flash backup: 0x80001004 the firmware has a capsule service, whose security policy refuses a "
       "backup (BIOS backup is not supported due to security policy.)\n"},
      {"check " + capsule_with(0, std::string(16, 'x'), "guid"),
       "tavrin-flash check: 0x80001000 not a capsule of the expected kind (The file format is not correct. "
       "Ensure that the filename extension is .CAP.)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = tool(c.arguments);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, c.error);
  }
}

TEST_F(TavrinFlashToolTest, OutputThatCannotBeWrittenIsAFailure) {
  for (const std::string &command : std::vector<std::string>{"info", "check " + capsule(), "make-image -"}) {
    SCOPED_TRACE(command);
    const ToolRun run = tool(command, "/dev/full");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr(": cannot write the output\n"));
  }
}

TEST_F(TavrinFlashToolTest, TheBoardFilesFaultsFailTheUpdateAndTheTraceShowsTheFailedErase) {
  fs::create_directories(default_board());
  std::ofstream(default_board() / "board.json") << R"({"faults": {"flash": {"failing_erases": [1]}}})";
  const std::string capsule_file = capsule();
  const ToolRun run = tool("update --trace=" + file("trace").string() + " " + capsule_file);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(run.err, HasSubstr("0x80000030"));
  EXPECT_THAT(run.err, HasSubstr("BIOS update failed: flash erase or write error."));
  // Which block failed, what the board directory holds now, and the fault recorded for board show.
  EXPECT_THAT(run.err, HasSubstr("%  failed\n"));
  EXPECT_THAT(run.err, testing::Not(HasSubstr("done")));
  EXPECT_THAT(
      run.err,
      HasSubstr("the firmware refused the erase of the block at 0x500000 (0x1000 bytes, region 6)\n"));
  EXPECT_THAT(run.err, HasSubstr("the board directory's flash was not written and is as before the update"));
  EXPECT_FALSE(fs::exists(default_board() / "flash.bin"));
  EXPECT_THAT(file_text(default_board() / "faults.json"),
              HasSubstr("flash erase of 0x1000 bytes at 0x500000 refused"));
  const std::string trace = file_text(file("trace"));
  EXPECT_THAT(trace, HasSubstr("smi        command 0x20 flash service: begin session\n"));
  EXPECT_THAT(trace,
              HasSubstr("smi        command 0x22 flash service: erase offset 0x00530000 size 0x00001000"));
  EXPECT_THAT(trace, HasSubstr("smi        command 0x24 flash service: end session\n"));
  // The trace leaves the command's own output alone.
  EXPECT_EQ(tool("update --trace-json " + capsule_file).out, run.out);
}

// The flash is written when only the update flag fails: the board directory
// keeps the new image, and the exit says the update is not whole.
TEST_F(TavrinFlashToolTest, AnUpdateFlagThatCannotBeSetKeepsTheWrittenFlashAndFails) {
  fs::create_directories(default_board());
  std::ofstream(default_board() / "board.json") << R"({"faults": {"variable_service": {"status": 3}}})";
  const ToolRun run = tool("update --flags set-update-flag " + capsule());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(run.err, HasSubstr("0x80000031"));
  EXPECT_THAT(run.err, HasSubstr("flash holds the new image, but FTMActiveFlag is not set"));
  EXPECT_TRUE(fs::exists(default_board() / "flash.bin"));
  EXPECT_EQ(tool("update " + capsule()).exit_status, 0) << "without the flag the same board updates";
}

TEST_F(TavrinFlashToolTest, EveryCommandTakesTheBoardOptionsAfterIt) {
  const std::string board = " --board " + file("other-board").string();
  for (const std::string &command :
       {"info" + board + " --no-capsule-service", "check" + board + " " + capsule(),
        "make-image" + board + " " + file("rom").string(),
        "make-capsule " + file("rom").string() + " " + file("cap").string() + board}) {
    SCOPED_TRACE(command);
    const ToolRun run = tool(command);
    EXPECT_EQ(run.exit_status, 0) << run.err;
  }
}

TEST_F(TavrinFlashToolTest, EveryCommandHasHelpAndWrongUsageSaysSo) {
  for (const char *command : {"info", "check", "update", "backup", "make-capsule", "make-image"}) {
    SCOPED_TRACE(command);
    for (const char *help : {" --help", " -h"}) {
      const ToolRun run = tool(std::string(command) + help);
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_THAT(run.out, testing::StartsWith("Usage: tavrin-flash " + std::string(command)));
      EXPECT_THAT(run.out, HasSubstr("\nExit status: 0 "));
    }
  }
  EXPECT_THAT(tool("--help").out, HasSubstr("Commands:"));
  EXPECT_THAT(tool("check --help").out, HasSubstr("store-block-write"));
  EXPECT_THAT(tool("backup --help").out, HasSubstr("refuses a backup"));
  const ToolRun version = tool("--version");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "tavrin-flash " TAVRIN_VERSION "\n");
  const struct {
    std::string arguments;
    std::string error;
  } wrong[] = {
      {"", "tavrin-flash: no command given\n"},
      {"flash", "tavrin-flash: unknown command 'flash'\n"},
      {"chek", "tavrin-flash: unknown command 'chek'; did you mean 'check'?\n"},
      {"check", "tavrin-flash check: "},
      {"check --flags partial,bogus x", "tavrin-flash check: unknown mode 'bogus'\n"},
      {"info --caller-id 1", "tavrin-flash info: unknown option '--caller-id'\n"},
      {"info extra", "tavrin-flash info: unexpected argument 'extra'\n"},
      {"check --caller-id nine x", "tavrin-flash check: --caller-id needs a number, not 'nine'\n"},
  };
  for (const auto &c : wrong) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = tool(c.arguments);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_THAT(run.err, testing::StartsWith(c.error));
    EXPECT_THAT(run.err, HasSubstr("--help'"));
  }
}

}  // namespace
}  // namespace flash_test
