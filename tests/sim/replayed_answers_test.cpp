// A board made from a recording: it answers the recorded reads in their
// order and the recorded bytes in each mapping, while its devices still see
// every access; and the answers file that holds them reads back as written
// and refuses what it cannot hold, at its line.
#include <gmock/gmock.h>

#include <cstring>

#include <fstream>

#include "board_test.h"
#include "contract/driver.h"
#include "sim/state/board_directory.h"
#include "sim/state/board_file.h"
#include "sim/state/located_json.h"
#include "sim/state/replayed_answers_file.h"
#include "test_directory.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ReplayedAnswersTest = FirmwareBoardTest;

constexpr std::uint16_t kCpuTemperaturePort = 0xA71;
constexpr std::uint16_t kBoardTemperaturePort = 0xA10;
constexpr std::uint32_t kMaxNonTurboRatioMsr = 0xCE;
constexpr std::uint32_t kFlexRatioMsr = 0x194;
constexpr std::uint64_t kMailbox = 0x80000;
// The processor's graphics ratio page: a device's registers, mapped as a shadow.
constexpr std::uint64_t kGraphicsRatioPage = 0xFEDC5000;
// An offset into the page above, so the register is at 0xFEDC5998.
constexpr std::uint32_t kGraphicsRatioCapability = 0x998;

std::uint32_t port_read(std::uint16_t port, std::uint8_t size = 1) {
  std::uint32_t value = 0;
  // The driver call must report success each time, whether a recording or a device answers.
  EXPECT_EQ(GetPortVal(port, &value, size), 1);
  return value;
}

std::uint64_t msr_read(std::uint32_t index) {
  std::uint32_t value[2] = {};
  EXPECT_EQ(Xelt_ReadMSR(index, value), 1);
  return std::uint64_t{value[1]} << 32 | value[0];
}

// The bytes a fresh mapping of the range finds, released again.
std::vector<std::uint8_t> mapped(std::uint64_t physical, std::uint32_t length) {
  XELT_HANDLE handle = nullptr;
  const auto *bytes = static_cast<const std::uint8_t *>(MapPhysToLin(physical, length, &handle));
  EXPECT_NE(bytes, nullptr);
  // EXPECT_NE records the failure but does not stop the function, so the null pointer has to be
  // turned away here.
  if (bytes == nullptr) return {};
  // The bytes are copied before the release, since the pointer must not be used after it. Each
  // call makes one new mapping and so takes one recorded answer for that range, if there is one.
  std::vector<std::uint8_t> found(bytes, bytes + length);
  EXPECT_EQ(UnmapPhysicalMemory(handle, const_cast<std::uint8_t *>(bytes)), 1);
  return found;
}

TEST_F(ReplayedAnswersTest, ReadsAnswerAsRecordedInOrderThenTheLastAgain) {
  // The board's own answers are read before anything is recorded, to be compared with the reads
  // that the recording does not cover.
  const std::uint32_t own_board_temperature = port_read(kBoardTemperaturePort);
  const std::uint64_t own_flex_ratio = msr_read(kFlexRatioMsr);
  std::uint32_t registers[4] = {};
  EXPECT_EQ(Xelt_ReadCPUID(6, 1, registers), 1);
  const std::vector<std::uint32_t> own_subleaf(registers, registers + 4);
  sim::ReplayedAnswers &answers = board().replayed_answers();
  // Answers queue under the pair of port and width, so these three are for one-byte reads of this
  // port only.
  for (std::uint32_t degrees : {60u, 61u, 63u}) answers.port_reads.add({kCpuTemperaturePort, 1}, degrees);
  answers.port_reads.add({kCpuTemperaturePort, 2}, 0x1234);
  answers.msr_reads.add(kMaxNonTurboRatioMsr, 0x10002400);
  // The key is leaf and sub-leaf. Only sub-leaf 0 is recorded, which leaves sub-leaf 1 to the
  // processor.
  answers.cpuid.add({6, 0}, {1, 2, 3, 4});

  EXPECT_EQ(port_read(kCpuTemperaturePort), 60u);
  // Placed between the first and second one-byte reads on purpose: if the widths shared a queue,
  // this read would use up 61 and the next line would fail.
  EXPECT_EQ(port_read(kCpuTemperaturePort, 2), 0x1234u) << "a read of another width is its own register";
  EXPECT_EQ(port_read(kCpuTemperaturePort), 61u);
  EXPECT_EQ(port_read(kCpuTemperaturePort), 63u);
  EXPECT_EQ(port_read(kCpuTemperaturePort), 63u) << "the last answer holds once they run out";
  EXPECT_EQ(port_read(kBoardTemperaturePort), own_board_temperature) << "an unrecorded port is the device's";
  EXPECT_EQ(msr_read(kMaxNonTurboRatioMsr), 0x10002400u);
  EXPECT_EQ(msr_read(kFlexRatioMsr), own_flex_ratio);
  EXPECT_EQ(Xelt_ReadCPUID(6, 0, registers), 1);
  EXPECT_THAT(registers, ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(Xelt_ReadCPUID(6, 1, registers), 1);
  EXPECT_EQ(std::vector<std::uint32_t>(registers, registers + 4), own_subleaf)
      << "another sub-leaf is the processor's";

  // The trace shows what the library was answered.
  board().log().clear();
  // Both queues have run down to their last answers by now, so the log must show 63 and 0x10002400
  // and not the devices' own values.
  port_read(kCpuTemperaturePort);
  msr_read(kMaxNonTurboRatioMsr);
  EXPECT_THAT(board().log().entries(),
              ElementsAre(sim::Access{sim::PortRead{kCpuTemperaturePort, 1, 63}},
                          sim::Access{sim::MsrRead{kMaxNonTurboRatioMsr, 0x10002400, true}}));
}

TEST_F(ReplayedAnswersTest, EachMappingFindsItsRecordedBytesBuiltOnTheMappingBefore) {
  sim::ReplayedAnswers &answers = board().replayed_answers();
  // The key is a physical address and a length; each answer is a list of changes, an offset and
  // the bytes found there. This one sets offsets 0, 1, 6 and 7 and says nothing of those between.
  answers.mappings.add({kMailbox, 8}, {{0, {1, 2}}, {6, {7, 8}}});
  answers.mappings.add({kMailbox, 8}, {{1, {9}}});
  // An answer without changes still takes its turn: the third mapping finds what the second left.
  answers.mappings.add({kMailbox, 8}, {});
  // Mapping the neighbouring range uses up none of the answers, because its address makes it a
  // different key.
  const std::vector<std::uint8_t> as_shipped = mapped(kMailbox + 8, 8);

  EXPECT_THAT(mapped(kMailbox, 8), ElementsAre(1, 2, 0, 0, 0, 0, 7, 8));
  // Only offset 1 changes, from 2 to 9; the other bytes stay from the first mapping, since answers
  // are differences and not whole images.
  EXPECT_THAT(mapped(kMailbox, 8), ElementsAre(1, 9, 0, 0, 0, 0, 7, 8));
  EXPECT_THAT(mapped(kMailbox, 8), ElementsAre(1, 9, 0, 0, 0, 0, 7, 8));
  EXPECT_THAT(mapped(kMailbox, 8), ElementsAre(1, 9, 0, 0, 0, 0, 7, 8)) << "the last answer holds";
  EXPECT_EQ(mapped(kMailbox + 8, 8), as_shipped) << "another range is the board's own";
  // No answer is recorded for a length of 4, so this reads plain memory, and shows that the
  // recorded bytes were put into it.
  EXPECT_THAT(mapped(kMailbox, 4), ElementsAre(1, 9, 0, 0)) << "a shorter mapping finds what RAM holds now";
}

// Recorded bytes in a device's shadow are what the device showed, not a
// write of the library's: releasing the mapping writes nothing back.
TEST_F(ReplayedAnswersTest, RecordedBytesInADevicesMappingAreNotWrittenBack) {
  // Read before the recording is added, so this is the device's own value.
  const std::uint8_t capability = mapped(kGraphicsRatioPage, 0x1000)[kGraphicsRatioCapability];
  // One more than the device's value is sure to differ from it, so a release that compared the
  // mapping with the device would find a change to write back.
  board().replayed_answers().mappings.add({kGraphicsRatioPage, 0x1000},
                                          {{kGraphicsRatioCapability, {std::uint8_t(capability + 1)}}});
  board().log().clear();
  // mapped() also releases the mapping, so any write back has happened before the log is looked
  // at.
  EXPECT_EQ(mapped(kGraphicsRatioPage, 0x1000)[kGraphicsRatioCapability], capability + 1);
  for (const sim::Access &access : board().log().entries())
    EXPECT_FALSE(std::holds_alternative<sim::Fault>(access)) << "a write reached the read-only capability";
  // Dropping the recording lets the device answer again; its value must be the one read at the
  // start, untouched by the recorded byte.
  board().replayed_answers() = {};
  EXPECT_EQ(mapped(kGraphicsRatioPage, 0x1000)[kGraphicsRatioCapability], capability);
}

// A recorded SMI is answered in the mappings held across it, and the
// board's own handler sees the write only once the recording's SMIs have
// all been answered.
TEST(ReplayedSmiAnswers, TakeTheFirmwaresPlaceWhileTheRecordingHasThem) {
  // The board is made without firmware, so that the test's own handler can take port 0xB2.
  sim::reset_board(sim::Scenario{.firmware = false});
  // Shared with the board's ports, so the test can still look at the writes the handler received.
  auto handler = std::make_shared<SmiPortDevice>();
  sim::board().ports().attach(0xB2, 0xB2, handler);
  constexpr std::uint64_t kRequestBlock = 0x1000;
  // The first recorded SMI changes two ranges: offsets 2 and 3 of the block at 0x1000, and the
  // first byte of the range at 0x1008, which this test never maps with that address and length.
  sim::board().replayed_answers().smi_answers.add(
      {0xB2, 1}, {{{kRequestBlock, 8}, {{2, {0xAA, 0xBB}}}}, {{kRequestBlock + 8, 8}, {{0, {0xCC}}}}});
  // A second SMI that changes nothing. It must still keep the handler from running, so an empty
  // answer is not the same as no answer.
  sim::board().replayed_answers().smi_answers.add({0xB2, 1}, {});
  XELT_HANDLE held = nullptr, other = nullptr;
  auto *block = static_cast<std::uint8_t *>(MapPhysToLin(kRequestBlock, 8, &held));
  // Covers 0x1000 to 0x100F, so it overlaps both recorded ranges but equals neither.
  auto *longer = static_cast<std::uint8_t *>(MapPhysToLin(kRequestBlock, 16, &other));
  ASSERT_NE(block, nullptr);
  ASSERT_NE(longer, nullptr);
  // The program's own byte, at an offset the recording does not name; it must outlast the SMI.
  block[0] = 0x11;
  const std::uint32_t registers[7] = {1, 2, 3, 4, 5, 6, 7};

  EXPECT_EQ(SetPortValReg(0xB2, 0x1E, 1, registers), 1);
  EXPECT_THAT(std::vector<std::uint8_t>(block, block + 8), ElementsAre(0x11, 0, 0xAA, 0xBB, 0, 0, 0, 0));
  // Offset 8 is address 0x1008, where the recording has 0xCC. Matching goes by address and length,
  // not by overlap, so the byte stays 0.
  EXPECT_EQ(longer[8], 0) << "a mapping of another range is not the recorded one's";
  EXPECT_TRUE(handler->writes.empty()) << "the handler ran a recorded SMI";
  EXPECT_EQ(SetPortValReg(0xB2, 0x1E, 1, registers), 1);
  EXPECT_TRUE(handler->writes.empty());
  // The third write finds the recording used up. Unlike reads, whose last answer is repeated, SMIs
  // pass to the handler.
  EXPECT_EQ(SetPortValReg(0xB2, 0x1F, 1, registers), 1);
  EXPECT_EQ(handler->writes.size(), 1u) << "the recording's SMIs are all answered: the handler's turn";
  EXPECT_EQ(UnmapPhysicalMemory(held, block), 1);
  EXPECT_EQ(UnmapPhysicalMemory(other, longer), 1);
}

using RecordedBoardDirectory = TestDirectory;

// The board file names its answers file, which must lie in the directory.
TEST_F(RecordedBoardDirectory, LoadsTheAnswersFileTheBoardFileNamesInTheDirectoryOnly) {
  // The inner directory gets a real answers file below, so that its case is refused for the path
  // and not because the file is missing.
  std::filesystem::create_directories(directory() / "inner");
  std::ofstream(directory() / "answers.json")
      << R"({"msr_reads": [{"index": "0xCE", "answers": ["0x1234"]}]})";
  std::ofstream(directory() / "inner" / "answers.json") << "{}";
  // gone.json is an allowed name for a file that is not there, so it passes the check on the name
  // and fails later with another message.
  const struct {
    const char *name;
    const char *refusal;  // empty: loaded
  } cases[] = {
      {"answers.json", ""},
      {"inner/answers.json", "must name a file in the board directory"},
      {"../answers.json", "must name a file in the board directory"},
      {"/etc/answers.json", "must name a file in the board directory"},
      {"..", "must name a file in the board directory"},
      {"gone.json", "the recorded answers are gone"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the load. Opening it again replaces the text of the case before.
    std::ofstream(directory() / "board.json") << R"({"recorded": {"answers": ")" << c.name << R"("}})";
    if (*c.refusal == '\0') {
      sim::Board &board = sim::load_described_board(directory());
      std::uint32_t value[2] = {};
      EXPECT_EQ(Xelt_ReadMSR(0xCE, value), 1);
      EXPECT_EQ(value[0], 0x1234u);
      // Checks that the value came from a recording held by the loaded board.
      EXPECT_FALSE(board.replayed_answers().msr_reads.recorded().empty());
      continue;
    }
    try {
      sim::load_described_board(directory());
      // Reached only when the load did not throw, which would otherwise let a refusal case pass
      // unnoticed.
      ADD_FAILURE() << "loaded";
    } catch (const sim::BoardStateError &error) {
      EXPECT_THAT(error.what(), HasSubstr(c.refusal));
    }
  }
}

TEST(ReplayedAnswersFile, ReadsBackAsWritten) {
  sim::ReplayedAnswers answers;
  answers.port_reads.add({0x2F, 1}, 0xD1);
  // The same port and width twice: the order of the answers has to survive the file.
  answers.port_reads.add({0x2F, 1}, 0xD2);
  answers.port_reads.add({0xA00, 4}, 0xFFFFFFFF);
  // Needs all 64 bits, with both the top bit and a bit just above the low word set.
  answers.msr_reads.add(0x150, 0x8000000100000000);
  answers.cpuid.add({0x1F, 1}, {0xA, 0xB, 0xC, 0xFFFFFFFF});
  // A stretch of one byte shorter and longer than the file writes as a fill.
  std::vector<std::uint8_t> stretches(31, 0xAA);
  // The list starts at offset 1, so the 31 bytes of AA end at 0x1F, the 32 of FF run from 0x20 to
  // 0x3F, and the single 01 is at 0x40. Only the stretch of 32 is written as a fill, ["0x20",
  // "FF", 32].
  stretches.insert(stretches.end(), 32, 0xFF);
  stretches.push_back(0x01);
  answers.mappings.add({0xFFFFFFFFFF000000, 128}, {{1, stretches}, {100, {0x5A}}});
  answers.mappings.add({0xFFFFFFFFFF000000, 128}, {});
  answers.smi_answers.add({0xB2, 1}, {{{0x61000, 512}, {{0, {1, 1}}}}, {{0x20000000, 4096}, {}}});
  answers.smi_answers.add({0xB2, 1}, {});

  std::string text = sim::replayed_answers_text(answers);
  sim::ReplayedAnswers read = sim::parse_replayed_answers(text);
  EXPECT_EQ(read.port_reads.recorded(), answers.port_reads.recorded());
  EXPECT_EQ(read.msr_reads.recorded(), answers.msr_reads.recorded());
  EXPECT_EQ(read.cpuid.recorded(), answers.cpuid.recorded());
  EXPECT_EQ(read.smi_answers.recorded(), answers.smi_answers.recorded());
  for (int mapping = 0; mapping < 2; ++mapping) {
    const sim::MappedRange range{0xFFFFFFFFFF000000, 128};
    // Taking one answer from each side per turn compares first with first and second with second.
    // It uses up the answers, so it comes after the text has been made.
    EXPECT_EQ(*read.mappings.next(range), *answers.mappings.next(range)) << "mapping " << mapping;
  }
  // Spaces and line breaks go, so the expected text does not depend on how the file is laid out.
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  EXPECT_THAT(
      text,
      HasSubstr(
          R"(["0x01","AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"],["0x20","FF",32],["0x40","01"])"));
}

TEST(ReplayedAnswersFile, RefusesWhatItCannotHoldAtItsLine) {
  const struct {
    const char *text;
    // Counted from 1; 0 marks a text that must be accepted. Several of those sit just inside a
    // limit that a neighbouring case crosses: in a mapping of 4 bytes, two bytes at offset 2 end
    // exactly at 4 and fit, while at offset 3 they would end at 5.
    int line;
    const char *message;
  } cases[] = {
      {"[]", 1, "is not a JSON object"},
      {"{\"ports\": []}", 1, "unknown key \"ports\""},
      {"{\"port_reads\": [\n{\"port\": \"0x10000\", \"size\": 1, \"answers\": [\"0x1\"]}]}", 2, "/port"},
      {"{\"port_reads\": [\n{\"port\": \"0xFFFF\", \"size\": 3, \"answers\": [\"0x1\"]}]}", 2,
       "1, 2 or 4 bytes"},
      {"{\"port_reads\": [\n{\"port\": 46, \"size\": 1,\n\"answers\": []}]}", 3, "one or more"},
      {"{\"port_reads\": [\n{\"port\": 46, \"answers\": [1]}]}", 2, "has no \"size\""},
      {"{\"port_reads\": [{\"port\": 46, \"size\": 1, \"answers\": [\n\"0x100000000\"]}]}", 2,
       "0 to 0xFFFFFFFF"},
      {"{\"msr_reads\": [{\"index\": 206, \"answers\": [\n-1]}]}", 2, "is not a number"},
      {"{\"msr_reads\": [{\"index\": 206, \"answers\": [\n\"0xFFFFFFFFFFFFFFFF\"]}]}", 0, ""},
      {"{\"cpuid\": [{\"leaf\": 1, \"subleaf\": 0, \"answers\": [\n[1, 2, 3]]}]}", 2, "four registers"},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x3\", \"AABB\"]]]}]}", 2,
       "run past the mapping's 4 bytes"},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x2\", \"AABB\"]]]}]}", 0, ""},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x5\", \"AA\"]]]}]}", 2,
       "0 to 0x04"},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x1\", \"AA\", 4]]]}]}", 2,
       "0 to 0x03"},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x1\", \"AA\", 3]]]}]}", 0, ""},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x1\", \"AA\", 0]]]}]}", 2,
       "run past"},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x0\", \"AAB\"]]]}]}", 2,
       "hex digits"},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x0\", \"AABB\", 2]]]}]}", 2,
       "two hex digits"},
      {"{\"mappings\": [{\"physical\": 0, \"length\": 4, \"answers\": [[\n[\"0x0\"]]]}]}", 2,
       "[offset, bytes] or [offset, byte, count]"},
      {"{\"smi_answers\": [{\"port\": 178, \"size\": 1, \"answers\": [\n{}]}]}", 2, "a list of the mappings"},
      {"{\"smi_answers\": [{\"port\": 178, \"size\": 1, \"answers\": [[\n{\"physical\": 0, \"length\": "
       "4}]]}]}",
       2, "has no \"changes\""},
      {"{\"smi_answers\": [{\"port\": 178, \"size\": 1, \"answers\": [[{\"physical\": 0, \"length\": 4,\n"
       "\"changes\": [[\"0x4\", \"00\"]]}]]}]}",
       2, "run past the mapping's 4 bytes"},
      {"{\"smi_answers\": [{\"port\": 178, \"size\": 1, \"answers\": [[{\"physical\": 0, \"length\": 4,\n"
       "\"changes\": [[\"0x3\", \"00\"]]}], []]}]}",
       0, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // The accepted texts have no message to compare, so they only need to parse without throwing.
    if (c.line == 0) {
      EXPECT_NO_THROW(sim::parse_replayed_answers(c.text));
      continue;
    }
    try {
      sim::parse_replayed_answers(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const sim::LineError &error) {
      // Most texts break the line just before the faulty value, so an error reported at the start
      // of the entry or of the file would give the wrong number.
      EXPECT_EQ(error.line(), c.line);
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace sim_test
