// The recording driver between the tools' libraries and the virtual board
// (LD_PRELOAD, forwarding to the board's libXelt.so): it changes no answer
// and no access of the board, records the calls in the order the board
// answered them, and an unwritable recording changes nothing either.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/recording_reader.h"
#include "tests/recorder/tool_runs.h"

namespace {

namespace fs = std::filesystem;
using recorder::BytesMoment;
using recorder::Fields;
using recorder::Record;
using recorder::RecordKind;

using recorder_test::ToolRun;

class RecorderTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) / ("recorder." + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path path(const std::string &name) const { return folder_ / name; }

  // The tool with its trace to a file, on a board directory of this run's
  // own that starts as shipped; `recording`: through the recorder, which
  // writes there.
  ToolRun run(const std::string &command, const std::string &recording = "") {
    const fs::path board = path("board");
    fs::remove_all(board);
    std::string environment = "TAVRIN_BOARD_DIR=" + board.string();
    if (!recording.empty()) environment += " " + recorder_test::recording_environment(recording);
    return recorder_test::run_tool(folder_, environment,
                                   command + " --trace=" + recorder_test::trace_file(folder_).string());
  }

  // The command run plainly and recorded: the same answers and the same
  // accesses of the board, and a recording that reads back whole.
  recorder::Recording recorded(const std::string &command) {
    const ToolRun plain = run(command);
    EXPECT_EQ(plain.exit_status, 0) << command << ": " << plain.err;
    const ToolRun through_recorder = run(command, path("recording").string());
    EXPECT_EQ(through_recorder.exit_status, plain.exit_status) << command;
    EXPECT_EQ(through_recorder.out, plain.out) << command;
    EXPECT_EQ(through_recorder.err, plain.err) << command;
    EXPECT_TRUE(through_recorder.trace == plain.trace) << command << ": the board's trace differs";
    return recorder::read_recording(path("recording"));
  }

  fs::path folder_;
};

std::vector<const Record *> of_kind(const recorder::Recording &recording, RecordKind kind) {
  std::vector<const Record *> found;
  for (const Record &record : recording.records) {
    if (record.kind == kind) found.push_back(&record);
  }
  return found;
}

std::size_t count_lines(const std::string &text, const std::string &start) {
  std::size_t count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) count += line.starts_with(start) ? 1 : 0;
  return count;
}

// Every mapping comes with its bytes as mapped and its changes before it is
// released.
void expect_bytes_beside_every_mapping(const recorder::Recording &recording) {
  const auto &records = recording.records;
  for (std::size_t index = 0; index + 1 < records.size(); ++index) {
    if (records[index].kind == RecordKind::kMap) {
      ASSERT_EQ(records[index + 1].kind, RecordKind::kMappingBytes) << "record " << index;
      Fields map(records[index].payload);
      const std::uint64_t physical = map.u64();
      const std::uint32_t length = map.u32();
      const auto bytes = recorder::mapping_bytes(records[index + 1]);
      EXPECT_EQ(bytes.moment, BytesMoment::kMapped) << "record " << index + 1;
      EXPECT_EQ(bytes.physical, physical) << "record " << index + 1;
      EXPECT_EQ(bytes.whole.size(), length) << "record " << index + 1;
    }
    if (records[index + 1].kind == RecordKind::kUnmap) {
      ASSERT_EQ(records[index].kind, RecordKind::kMappingBytes) << "record " << index;
      EXPECT_EQ(recorder::mapping_bytes(records[index]).moment, BytesMoment::kUnmapping)
          << "record " << index;
    }
  }
}

#ifdef ITEM_TOOL_PATH

const std::string kItemTool = ITEM_TOOL_PATH;

TEST_F(RecorderTest, RecordingTheItemToolChangesNoAnswer) {
  for (const char *command : {"list", "sensors", "get \"Fast Boot\""}) {
    const auto recording = recorded(kItemTool + " " + command);
    EXPECT_EQ(recording.version, recorder::kFormatVersion);
    EXPECT_EQ(recording.physical_address_size, 4u);
    EXPECT_FALSE(recording.records.empty()) << command;
  }
}

// The trace decodes this register's traffic as the overclocking mailbox's
// commands, not as reads.
constexpr std::uint32_t kOverclockingMailboxMsr = 0x150;

// The model-specific register reads and the CPUID leaves in the recording
// are the trace's, in its order, with its answers.
TEST_F(RecorderTest, RecordsHoldTheProcessorAnswersInTheTracesOrder) {
  const auto recording = recorded(kItemTool + " list");
  const std::string trace = run(kItemTool + " list").trace;
  std::vector<std::string> traced, recorded_reads;
  const std::regex msr_line(R"(^msr +read 0x([0-9A-F]+) .*= 0x([0-9A-F]+)$)");
  const std::regex cpuid_line(R"(^cpuid +leaf 0x([0-9A-F]+) subleaf 0x([0-9A-F]+): eax 0x([0-9A-F]+) .*$)");
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_match(line, found, msr_line)) {
      traced.push_back("msr " + std::to_string(std::stoull(found[1], nullptr, 16)) + " " +
                       std::to_string(std::stoull(found[2], nullptr, 16)));
    } else if (std::regex_match(line, found, cpuid_line)) {
      traced.push_back("cpuid " + std::to_string(std::stoul(found[1], nullptr, 16)) + "." +
                       std::to_string(std::stoul(found[2], nullptr, 16)) + " " +
                       std::to_string(std::stoul(found[3], nullptr, 16)));
    }
  }
  for (const Record &record : recording.records) {
    Fields fields(record.payload);
    if (record.kind == RecordKind::kMsrRead) {
      const std::uint32_t index = fields.u32(), low = fields.u32(), high = fields.u32();
      if (index == kOverclockingMailboxMsr) continue;
      recorded_reads.push_back("msr " + std::to_string(index) + " " +
                               std::to_string((std::uint64_t{high} << 32) | low));
    } else if (record.kind == RecordKind::kCpuid) {
      const std::uint32_t leaf = fields.u32(), subleaf = fields.u32(), eax = fields.u32();
      recorded_reads.push_back("cpuid " + std::to_string(leaf) + "." + std::to_string(subleaf) + " " +
                               std::to_string(eax));
    }
  }
  EXPECT_FALSE(traced.empty());
  EXPECT_EQ(recorded_reads, traced);
}

constexpr std::uint32_t kVariableRequest = 0x90;

// A variable request shows the block the library wrote before the SMI (the
// mailbox's changes before it was released) and the firmware's answer at
// the next mapping.
TEST_F(RecorderTest, MappingsCarryTheirBytesAndAVariableRequestItsBlockBeforeAndAfter) {
  const auto recording = recorded(kItemTool + " list");
  const auto &records = recording.records;
  EXPECT_EQ(of_kind(recording, RecordKind::kMap).size(), count_lines(run(kItemTool + " list").trace, "map "));
  expect_bytes_beside_every_mapping(recording);

  recorder::MappedMemory memory;
  std::vector<std::uint8_t> written;
  for (std::size_t index = 0; index + 2 < records.size(); ++index) {
    if (records[index].kind == RecordKind::kMappingBytes) {
      const auto bytes = recorder::mapping_bytes(records[index]);
      memory.apply(bytes);
      if (bytes.moment == BytesMoment::kUnmapping) written = memory.bytes(bytes.handle);
      continue;
    }
    if (records[index].kind != RecordKind::kPortWrite) continue;
    Fields smi(records[index].payload);
    smi.u16();
    smi.u8();
    if (smi.u32() != kVariableRequest) continue;
    ASSERT_GE(index, 2u);
    EXPECT_EQ(records[index - 1].kind, RecordKind::kUnmap);
    const auto request = recorder::mapping_bytes(records[index - 2]);
    EXPECT_EQ(request.moment, BytesMoment::kUnmapping);
    EXPECT_FALSE(request.runs.empty()) << "the library wrote no request block";
    ASSERT_EQ(records[index + 1].kind, RecordKind::kMap);
    const auto answer = recorder::mapping_bytes(records[index + 2]);
    EXPECT_EQ(answer.physical, request.physical);
    EXPECT_NE(answer.whole, written) << "the firmware's answer is not in the next mapping";
    return;
  }
  ADD_FAILURE() << "no variable request recorded";
}

// Whether the recording cannot be opened or cannot be written, the recorder
// says so once and the command runs as without it.
TEST_F(RecorderTest, AnUnwritableRecordingIsReportedOnceAndChangesNothing) {
  const ToolRun plain = run(kItemTool + " list");
  for (const std::string recording : {"/nonexistent/folder/recording", "/dev/full"}) {
    const ToolRun unrecorded = run(kItemTool + " list", recording);
    EXPECT_EQ(unrecorded.exit_status, plain.exit_status) << recording;
    EXPECT_EQ(unrecorded.out, plain.out) << recording;
    EXPECT_TRUE(unrecorded.trace == plain.trace) << recording << ": the board's trace differs";
    const std::string report = "xelt recorder: cannot write the recording " + recording + ": ";
    EXPECT_EQ(count_lines(unrecorded.err, report), 1u) << unrecorded.err;
    EXPECT_EQ(count_lines(unrecorded.err, "xelt recorder:"), 1u) << unrecorded.err;
    EXPECT_EQ(unrecorded.err.size() - unrecorded.err.find('\n', unrecorded.err.find(report)) - 1,
              plain.err.size())
        << unrecorded.err;
  }
}

// The recorder named as the real driver would forward to itself: it says
// so, whether it stands in front of the board's library or not.
TEST_F(RecorderTest, TheRecorderNamedAsTheDriverIsRefused) {
  const std::string environment = std::string("TAVRIN_BOARD_DIR=") + path("board").string() +
                                  " LD_PRELOAD=" + RECORDER_PATH + " XELT_RECORD_DRIVER=" + RECORDER_PATH +
                                  " XELT_RECORD_FILE=" + path("recording").string();
  const ToolRun run = recorder_test::run_tool(folder_, environment, kItemTool + " list");
  EXPECT_NE(
      run.err.find(std::string("xelt recorder: ") + RECORDER_PATH + " is the recorder itself, not a driver"),
      std::string::npos)
      << run.err;
}

#endif

#ifdef FLASH_TOOL_PATH

// A capsule of the board's reference image, made by the tool.
std::string make_capsule(const fs::path &folder) {
  const std::string tool = FLASH_TOOL_PATH, rom = (folder / "rom").string(),
                    file = (folder / "capsule").string();
  const std::string command = "TAVRIN_BOARD_DIR=" + (folder / "board").string() + " " + tool +
                              " make-image " + rom + " && " + tool + " make-capsule " + rom + " " + file +
                              " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return file;
}

// A capsule check through the recorder: the same answers and accesses, and
// every SMI with the bytes of the mappings held across it, before and after.
TEST_F(RecorderTest, RecordingACapsuleCheckChangesNoAnswerAndShowsEverySmisBlocks) {
  const std::string check = std::string(FLASH_TOOL_PATH) + " check " + make_capsule(folder_);
  const auto recording = recorded(check);
  EXPECT_EQ(of_kind(recording, RecordKind::kMap).size(), count_lines(run(check).trace, "map "));
  EXPECT_EQ(recording.physical_address_size, 8u);
  const auto &records = recording.records;
  const auto smis = of_kind(recording, RecordKind::kSmiWrite);
  ASSERT_FALSE(smis.empty());
  for (std::size_t index = 0; index < records.size(); ++index) {
    if (records[index].kind != RecordKind::kSmiWrite) continue;
    ASSERT_TRUE(index > 0 && index + 1 < records.size());
    EXPECT_EQ(recorder::mapping_bytes(records[index - 1]).moment, BytesMoment::kBeforeSmi) << index;
    EXPECT_EQ(recorder::mapping_bytes(records[index + 1]).moment, BytesMoment::kAfterSmi) << index;
  }
  // The first request asks the capsule service for its flash policy, and
  // the reply lands in a held mapping.
  Fields first(smis.front()->payload);
  EXPECT_EQ(first.u16(), 0xB2);
  EXPECT_EQ(first.u8(), 1);
  EXPECT_EQ(first.u32(), 0x1Eu);
  bool answered = false;
  for (std::size_t index = smis.front()->number + 1;
       index < records.size() && records[index].kind == RecordKind::kMappingBytes; ++index) {
    answered = answered || !recorder::mapping_bytes(records[index]).runs.empty();
  }
  EXPECT_TRUE(answered) << "no mapping changed across the first SMI";
  expect_bytes_beside_every_mapping(recording);
}

#endif

}  // namespace
