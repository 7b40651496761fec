// A board made from a recording (tavrin board import) answers what the
// recorded board answered, whatever profile that board had; the recorded
// command run again on it (tavrin board replay) makes the same accesses,
// and an answer changed on it shows as the first access that differs; a
// recording that is damaged, cut short or foreign is refused at its record.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "recorder/recording_reader.h"
#include "tests/recorder/tool_runs.h"

#ifdef ITEM_TOOL_PATH

namespace {

namespace fs = std::filesystem;
using recorder::Fields;
using recorder::RecordKind;
using recorder_test::ToolRun;
using testing::HasSubstr;

const std::string kTavrin = ITEM_TOOL_PATH;
constexpr int kAccessDiffers = 3;

class RecordedBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) / ("recorded_board." + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path path(const std::string &name) const { return folder_ / name; }

  // The item tool on the board directory; through the recorder when
  // `recording` names a file.
  ToolRun tavrin(const fs::path &board, const std::string &arguments, const std::string &recording = "") {
    std::string environment = "TAVRIN_BOARD_DIR=" + board.string();
    if (!recording.empty()) environment += " " + recorder_test::recording_environment(recording);
    return recorder_test::run_tool(folder_, environment, kTavrin + " " + arguments);
  }

  // A board directory with the board file's text.
  fs::path board_with(const std::string &name, const std::string &board_file) {
    const fs::path board = path(name);
    fs::create_directories(board);
    std::ofstream(board / "board.json") << board_file;
    return board;
  }

  // The command's output on the board, recorded into `recording`.
  std::string recorded(const fs::path &board, const std::string &command, const fs::path &recording) {
    const ToolRun run = tavrin(board, command, recording.string());
    EXPECT_EQ(run.exit_status, 0) << command << ": " << run.err;
    return run.out;
  }

  fs::path imported(const fs::path &recording, const std::string &name) {
    const ToolRun run =
        tavrin(path("unused"), "board import " + recording.string() + " --board " + path(name).string());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return path(name);
  }

  fs::path folder_;
};

const char *const kAnotherProcessor =
    R"({"processor": {"performance_cores": 6, "efficient_cores": 4, "max_non_turbo_ratio": 30,
                      "performance_turbo_ratios": [50, 50, 48, 48, 46, 46, 44, 44]}})";

// Each row a board unlike the shipped one and a command; where the command
// shows the difference, the shipped board answers it otherwise. The
// regulator's variant shows in the accesses only (its address), which the
// replay holds against the recording.
TEST_F(RecordedBoardTest, AnImportedBoardAnswersAsTheRecordedOneUnderAnotherProfile) {
  const struct {
    const char *profile;
    const char *board_file;
    const char *command;
    bool shipped_answers_otherwise;
    // Keys the imported board file's processor holds, from the recorded MSRs.
    const char *processor;
  } cases[] = {
      {"a locked processor",
       R"({"processor": {"fully_unlocked": false, "turbo_ratio_limits_programmable": false}})", "list --json",
       true,
       R"({"fully_unlocked": false, "turbo_ratio_limits_programmable": false, "max_non_turbo_ratio": 30})"},
      {"the other regulator variant", R"({"board": {"strap_code": 0}})", "list --json", false,
       R"({"fully_unlocked": true, "performance_turbo_ratios": [58, 58, 57, 57, 56, 56, 55, 55]})"},
      {"another processor", kAnotherProcessor, "list --json", true,
       R"({"max_non_turbo_ratio": 30, "performance_turbo_ratios": [50, 50, 48, 48, 46, 46, 44, 44]})"},
      {"another processor", kAnotherProcessor, "sensors --json", false, "{}"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.profile) + ": " + c.command);
    const fs::path recording = path("recording");
    const std::string expected = recorded(board_with("recorded", c.board_file), c.command, recording);
    const fs::path board = imported(recording, "imported");
    EXPECT_EQ(tavrin(board, c.command).out, expected);
    if (c.shipped_answers_otherwise) {
      EXPECT_NE(tavrin(path("shipped"), c.command).out, expected) << "the profile changes nothing listed";
    }
    const ToolRun replay =
        tavrin(path("unused"), "board replay " + recording.string() + " --board " + board.string());
    EXPECT_EQ(replay.exit_status, 0) << replay.out << replay.err;

    const nlohmann::json board_file = nlohmann::json::parse(recorder_test::file_text(board / "board.json"));
    EXPECT_EQ(board_file["summary"], "recorded in recording");
    EXPECT_THAT(board_file["recorded"]["values"].get<std::string>(),
                HasSubstr("from the recording recording"));
    EXPECT_EQ(board_file["recorded"].size(), 2u);
    const nlohmann::json processor = nlohmann::json::parse(c.processor);
    for (const auto &[key, value] : processor.items()) EXPECT_EQ(board_file["processor"][key], value) << key;
    EXPECT_EQ(board_file.size(), board_file.contains("processor") ? 4u : 3u)
        << "a key besides $schema, summary, processor and recorded";
    fs::remove_all(path("recorded"));
    fs::remove_all(board);
  }
}

TEST_F(RecordedBoardTest, ReplayingTheRecordedCommandFindsNoDifference) {
  const fs::path locked = board_with("locked", R"({"processor": {"fully_unlocked": false}})");
  for (const char *command : {"list --json", "sensors", "get \"Fast Boot\""}) {
    SCOPED_TRACE(command);
    recorded(locked, command, path("recording"));
    const ToolRun replay = tavrin(path("unused"), "board replay " + path("recording").string());
    EXPECT_EQ(replay.exit_status, 0) << replay.out << replay.err;
    EXPECT_THAT(replay.out, HasSubstr(" accesses replayed as recorded"));
    EXPECT_FALSE(fs::exists(path("unused"))) << "the replay's own board went to the board directory";
  }
}

// The record at which the recording first shows the answer: an edit of it
// on the imported board must be found there.
struct ChangedAnswer {
  const char *what;
  std::function<void(nlohmann::json &)> edit;
  std::function<bool(const recorder::Record &)> first_shown;
  const char *recorded;
  const char *seen;
};

nlohmann::json &entry(nlohmann::json &list, const char *key, const char *value) {
  for (nlohmann::json &item : list)
    if (item[key] == value) return item;
  throw std::runtime_error(std::string("no ") + key + " " + value);
}

TEST_F(RecordedBoardTest, AChangedAnswerIsReportedAtTheFirstAccessThatDiffers) {
  const ChangedAnswer cases[] = {
      {"the CPU temperature",
       [](nlohmann::json &answers) { entry(answers["port_reads"], "port", "0xA71")["answers"][0] = "0x7F"; },
       [](const recorder::Record &record) {
         Fields fields(record.payload);
         return record.kind == RecordKind::kPortRead && fields.u16() == 0xA71;
       },
       "port read 0xA71 (1 byte) = 0x", "port read 0xA71 (1 byte) = 0x7F"},
      {"the maximum non-turbo ratio",
       [](nlohmann::json &answers) { entry(answers["msr_reads"], "index", "0xCE")["answers"][0] = "0x1"; },
       [](const recorder::Record &record) {
         Fields fields(record.payload);
         return record.kind == RecordKind::kMsrRead && fields.u32() == 0xCE;
       },
       "MSR read 0xCE = 0x", "MSR read 0xCE = 0x1\n"},
      {"a CPUID leaf", [](nlohmann::json &answers) { answers["cpuid"][0]["answers"][0][0] = "0x1"; },
       [](const recorder::Record &record) { return record.kind == RecordKind::kCpuid; }, "CPUID leaf ",
       " = 0x1 "},
      {"the ACPI root pointer's area",
       [](nlohmann::json &answers) {
         entry(answers["mappings"], "physical", "0xE0000")["answers"][0][0][1] = "00";
       },
       [](const recorder::Record &record) {
         return record.kind == RecordKind::kMappingBytes &&
                recorder::mapping_bytes(record).physical == 0xE0000;
       },
       "the bytes of the mapping of 0xE0000 (131072 bytes) as mapped, from offset ", ": 00"},
  };
  const fs::path recording = path("recording");
  recorded(path("shipped"), "list --json", recording);
  const recorder::Recording records = recorder::read_recording(recording);
  for (const ChangedAnswer &c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path board = imported(recording, "imported");
    const fs::path answers_file = board / "recorded_answers.json";
    nlohmann::json answers = nlohmann::json::parse(recorder_test::file_text(answers_file));
    c.edit(answers);
    std::ofstream(answers_file) << answers.dump();
    std::size_t first = 0;
    while (first < records.records.size() && !c.first_shown(records.records[first])) ++first;

    const ToolRun replay =
        tavrin(path("unused"), "board replay " + recording.string() + " --board " + board.string());
    EXPECT_EQ(replay.exit_status, kAccessDiffers) << replay.err;
    EXPECT_THAT(replay.out,
                HasSubstr(recording.string() + ": access " + std::to_string(first) + " differs\n"));
    EXPECT_THAT(replay.out, HasSubstr("  recorded: " + std::string(c.recorded)));
    EXPECT_THAT(replay.out, HasSubstr("  seen:     "));
    EXPECT_THAT(replay.out.substr(replay.out.find("  seen:")), HasSubstr(c.seen)) << replay.out;
    fs::remove_all(board);
  }
}

// Where each record starts in the file.
std::vector<std::size_t> record_offsets(const recorder::Recording &recording) {
  constexpr std::size_t kFileHeader = 16;
  std::vector<std::size_t> offsets;
  std::size_t at = kFileHeader;
  for (const recorder::Record &record : recording.records) {
    offsets.push_back(at);
    at += recorder::kRecordHeaderSize + record.payload.size() + recorder::kRecordTrailerSize;
  }
  return offsets;
}

TEST_F(RecordedBoardTest, ImportAndReplayRefuseABrokenRecordingAtItsRecord) {
  const fs::path good = path("good");
  recorded(path("shipped"), "list", good);
  const std::string bytes = recorder_test::file_text(good);
  const std::vector<std::size_t> offsets = record_offsets(recorder::read_recording(good));
  const struct {
    const char *what;
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {"damaged", std::string(bytes).replace(offsets[5] + recorder::kRecordHeaderSize, 1, 1, '\x7E'),
       "record 5: damaged"},
      {"cut short", bytes.substr(0, offsets[7] + 3), "record 7: cut short"},
      {"foreign", "{\"summary\": \"not a recording\"}\n", "not a recording"},
  };
  for (const auto &c : cases) {
    for (const char *command : {"import", "replay"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + command);
      const fs::path broken = path("broken");
      std::ofstream(broken, std::ios::binary) << c.bytes;
      const ToolRun run = tavrin(path("unused"), std::string("board ") + command + " " + broken.string() +
                                                     " --board " + path("board").string());
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_THAT(run.err, HasSubstr(broken.string() + ": " + c.refusal));
      EXPECT_FALSE(fs::exists(path("board"))) << "a board was made from it";
    }
  }
}

// A firmware tool's recording made on a board without the capsule service:
// the imported board, whose firmware offers it, answers each SMI as the
// recorded firmware did.
TEST_F(RecordedBoardTest, AFirmwareToolsRecordingAnswersItsSmisAsRecorded) {
  const fs::path flash_tool = X64_FLASH_TOOL_PATH;
  if (!fs::exists(flash_tool)) GTEST_SKIP() << "no x86-64 build of tavrin-flash at " << flash_tool;
  const std::string shipped = "TAVRIN_BOARD_DIR=" + path("shipped").string();
  const std::string capsule = path("capsule").string();
  ASSERT_EQ(
      recorder_test::run_tool(folder_, shipped, flash_tool.string() + " make-image " + path("rom").string())
          .exit_status,
      0);
  ASSERT_EQ(
      recorder_test::run_tool(folder_, shipped,
                              flash_tool.string() + " make-capsule " + path("rom").string() + " " + capsule)
          .exit_status,
      0);
  const fs::path recording = path("recording");
  const std::string check = flash_tool.string() + " check " + capsule;
  const ToolRun recorded_check = recorder_test::run_tool(
      folder_,
      "TAVRIN_BOARD_DIR=" +
          board_with("no-capsule-service", R"({"firmware": {"capsule_service": false}})").string() + " " +
          recorder_test::recording_environment(recording.string(), flash_tool.parent_path()),
      check);
  EXPECT_NE(recorded_check.exit_status, 0) << "the check passed without the capsule service";

  const fs::path board = imported(recording, "imported");
  const ToolRun imported_check =
      recorder_test::run_tool(folder_, "TAVRIN_BOARD_DIR=" + board.string(), check);
  EXPECT_EQ(imported_check.exit_status, recorded_check.exit_status);
  EXPECT_EQ(imported_check.out, recorded_check.out);
  EXPECT_EQ(imported_check.err, recorded_check.err);
  const ToolRun replay = tavrin(path("unused"), "board replay " + recording.string());
  EXPECT_EQ(replay.exit_status, 0) << replay.out << replay.err;
}

}  // namespace

#endif
