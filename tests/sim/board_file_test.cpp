// The board file: what a board directory's board.json makes of the board,
// how it refuses a file that breaks its keys, and that the schema in
// boards/ documents exactly the keys the reader knows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/state/board_directory.h"
#include "sim/state/board_file.h"
#include "sim/state/located_json.h"
#include "tests/sim/board_schema.h"
#include "tests/sim/file_contents.h"
#include "tests/sim/test_directory.h"

namespace {

TEST(BoardSchema, DocumentsExactlyTheKeysTheReaderKnows) {
  const std::filesystem::path file = std::filesystem::path(TAVRIN_SOURCE_DIR) / "boards/board.schema.json";
  const nlohmann::ordered_json expected = board_test::board_schema();
  const nlohmann::ordered_json shipped = nlohmann::ordered_json::parse(contents(file));
  if (shipped != expected) {
    // What the file should hold, for whoever changed the keys.
    std::ofstream(std::filesystem::path(testing::TempDir()) / "board.schema.json")
        << expected.dump(2) << '\n';
  }
  EXPECT_TRUE(shipped == expected) << file << " differs from the key table; the schema it gives is in "
                                   << testing::TempDir();
}

TEST(BoardFile, AnEmptyFileIsTheBoardAsShipped) {
  const sim::BoardDescription description = sim::parse_board_description("{}");
  const sim::Scenario shipped;
  EXPECT_EQ(description.summary, sim::kShippedBoardSummary);
  EXPECT_EQ(description.scenario.processor.performance_cores, shipped.processor.performance_cores);
  EXPECT_EQ(description.scenario.oc_mailbox.domains.size(), shipped.oc_mailbox.domains.size());
  EXPECT_TRUE(description.knobs.capsule_service);
  EXPECT_TRUE(description.knobs.failing_erases.empty());
}

TEST(BoardFile, KeysReachTheScenarioAndTheKnobs) {
  const sim::BoardDescription description = sim::parse_board_description(R"({
    "summary": "a test board",
    "processor": {"fully_unlocked": false, "performance_cores": 6, "mailbox": {"busy_reads": 3}},
    "board": {"strap_code": 0, "smbus_base": "0x400"},
    "regulator": {"core_mode": "fixed"},
    "sensors": {"cpu_fan": 1234},
    "faults": {"flash": {"failing_erases": [2, 5]}, "smbus": {"device_errors": ["0x21"]},
               "global_lock": {"held_forever": true}}
  })");
  EXPECT_EQ(description.summary, "a test board");
  EXPECT_FALSE(description.scenario.processor.fully_unlocked);
  EXPECT_EQ(description.scenario.processor.performance_cores, 6);
  EXPECT_EQ(description.scenario.oc_mailbox.busy_reads, 3u);
  EXPECT_EQ(description.scenario.strap_code, 0);
  EXPECT_EQ(description.scenario.smbus_base, 0x400);
  EXPECT_EQ(description.scenario.regulator.core, sim::RegulatorMode::kFixed);
  EXPECT_EQ(description.knobs.sensors.cpu_fan, 1234);
  EXPECT_EQ(description.knobs.failing_erases, (std::vector<unsigned>{2, 5}));
  EXPECT_EQ(description.knobs.smbus_device_errors, (std::vector<std::uint8_t>{0x21}));
  EXPECT_TRUE(description.knobs.global_lock.forever);
  // A locked processor's mailbox offers no core ratio overclocking.
  EXPECT_EQ(
      description.scenario.oc_mailbox.domains.at(sim::kOcDomainCore).capability & sim::kOcRatioOcSupported,
      0u);
}

struct Refusal {
  const char *text;
  const char *message;  // LINE: KEY: what
};

void PrintTo(const Refusal &refusal, std::ostream *out) { *out << refusal.message; }

class BoardFileRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(BoardFileRefusal, NamesTheLineAndTheKey) {
  try {
    sim::parse_board_description(GetParam().text);
    FAIL() << "accepted";
  } catch (const sim::LineError &error) {
    EXPECT_EQ(std::to_string(error.line()) + ": " + error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BoardFileRefusal,
    testing::Values(
        Refusal{"[]", "1: /: the board file must be one JSON object"},
        Refusal{"{\n \"processor\": {\n  \"cores\": 4}}", "3: /processor/cores: unknown key"},
        Refusal{"{\"processor\": 4}", "1: /processor: must be an object"},
        Refusal{"{\n\"processor\": {\"performance_cores\": 9}}",
                "2: /processor/performance_cores: 9 is out of range: 1 to 8"},
        Refusal{"{\"graphics\": {\"vendor\": \"8086\"}}",
                "1: /graphics/vendor: must be an integer (a number, or hex digits after \"0x\" in a "
                "string)"},
        Refusal{"{\"processor\": {\"turbo_disabled\": 1}}",
                "1: /processor/turbo_disabled: must be true or false"},
        Refusal{"{\"regulator\": {\"answer\": \"nak\"}}",
                "1: /regulator/answer: must be one of \"answers\", \"device_error\", \"no_answer\""},
        Refusal{"{\"processor\": {\"efficient_turbo_ratios\": [40, 40]}}",
                "1: /processor/efficient_turbo_ratios: must hold 8 integers"},
        Refusal{"{\"faults\": {\"flash\": {\"failing_writes\": [1,\n 0]}}}",
                "2: /faults/flash/failing_writes/1: 0 is out of range: 1 to 4294967295"},
        Refusal{"{\"board\": {\"smbus_base\": 1040}}", "1: /board/smbus_base: 1040 is not a multiple of 32"},
        Refusal{"{\"sensors\": {\"cpu_temperature\": 200}}",
                "1: /sensors/cpu_temperature: 200 is out of range: -128 to 127"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"base\": 1}}}",
                "1: /memory/allocation_pool/base: 1 is not a multiple of 4096"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"size\": 4097}}}",
                "1: /memory/allocation_pool/size: 4097 is not a multiple of 4096"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"size\": \"0xC0000000\"}}}",
                "1: /memory/allocation_pool/size: \"0xC0000000\" is out of range: 0 to 268435456"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"base\": \"0x100000000\"}}}",
                "1: /memory/allocation_pool/base: \"0x100000000\" is out of range: 0 to 4294963200"},
        Refusal{"{\"memory\":\n {\"allocation_pool\": {\"base\": 0, \"size\": 4096}}}",
                "2: /memory/allocation_pool: 0x00 to 0xFFF overlaps the first megabyte (0x00 to 0xFFFFF)"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"base\": \"0xBFFFF000\", \"size\": 8192}}}",
                "1: /memory/allocation_pool: 0xBFFFF000 to 0xC0000FFF overlaps the PCI configuration window "
                "(0xC0000000 to 0xCFFFFFFF)"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"base\": \"0xE0FFF000\", \"size\": 8192}}}",
                "1: /memory/allocation_pool: 0xE0FFF000 to 0xE1000FFF overlaps the chipset's sideband window "
                "(0xE0000000 to 0xE0FFFFFF)"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"base\": \"0xFEDC5000\", \"size\": 4096}}}",
                "1: /memory/allocation_pool: 0xFEDC5000 to 0xFEDC5FFF overlaps the graphics registers "
                "(0xFEDC5000 to 0xFEDC5FFF)"},
        Refusal{"{\"memory\": {\"allocation_pool\": {\"base\": \"0xFFFFF000\"}}}",
                "1: /memory/allocation_pool: 0xFFFFF000 to 0x100FFEFFF overlaps the flash (0xFF000000 to "
                "0xFFFFFFFF)"},
        Refusal{"{\"board\": {\"smbus_base\": \"0x20\"}}",
                "1: /board/smbus_base: 0x20 to 0x3F overlaps the Super I/O chip (0x2E to 0x2F)"},
        Refusal{"{\"board\":\n {\"smbus_base\": \"0x60\"}}",
                "2: /board/smbus_base: 0x60 to 0x7F overlaps the CMOS (0x70 to 0x73)"},
        Refusal{"{\"board\": {\"smbus_base\": \"0xA0\"}}",
                "1: /board/smbus_base: 0xA0 to 0xBF overlaps the SMI command port (0xB2 to 0xB2)"},
        Refusal{"{\"board\": {\"smbus_base\": \"0x280\"}}",
                "1: /board/smbus_base: 0x280 to 0x29F overlaps the hardware monitor (0x295 to 0x296)"},
        Refusal{"{\"board\": {\"smbus_base\": \"0xA00\"}}",
                "1: /board/smbus_base: 0xA00 to 0xA1F overlaps the sensor window (0xA00 to 0xAFF)"},
        Refusal{"{\"board\": {\"smbus_base\": \"0xAE0\"}}",
                "1: /board/smbus_base: 0xAE0 to 0xAFF overlaps the sensor window (0xA00 to 0xAFF)"},
        Refusal{"{\"board\": {\"smbus_base\": \"0x1800\"}}",
                "1: /board/smbus_base: 0x1800 to 0x181F overlaps the PM1 block (0x1800 to 0x1803)"},
        Refusal{"{\"board\": {\"smbus_base\": \"0x1820\"}}",
                "1: /board/smbus_base: 0x1820 to 0x183F overlaps the global lock's release port (0x1830 to "
                "0x1830)"},
        Refusal{"{\"firmware\": {\"present\": false}}", "1: /firmware/present: must be true"},
        Refusal{"{\"recorded\":\n {\"answers\": \"../answers.json\"}}",
                "2: /recorded/answers: \"../answers.json\" must name a file in the board directory"},
        Refusal{"{\"sensors\": {\"cpu_fan\": 1000,\n \"cpu_fan\": 2000}}",
                "2: the key \"cpu_fan\" is there twice"}));

TEST(BoardFile, AnAllocationPoolBesideTheBoardsRangesIsTaken) {
  for (const char *text : {R"({"memory": {"allocation_pool": {"base": "0x100000", "size": 4096}}})",
                           R"({"memory": {"allocation_pool": {"base": "0xBFFFF000", "size": 4096}}})",
                           R"({"memory": {"allocation_pool": {"base": "0xD0000000", "size": "0x10000000"}}})",
                           R"({"memory": {"allocation_pool": {"base": "0xFEDC6000", "size": "0x23A000"}}})",
                           R"({"memory": {"allocation_pool": {"base": 0, "size": 0}}})"}) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(sim::parse_board_description(text));
  }
}

// Every base a file can give: the reader takes exactly those the board
// starts with, so that the port map and the board's own claims agree.
TEST(BoardFile, TheReaderTakesExactlyTheSmbusBasesTheBoardStartsWith) {
  constexpr int kAlignment = 32;
  constexpr int kBases = 0x10000 / kAlignment;
  int taken = 0;
  for (int base = 0; base < 0x10000; base += kAlignment) {
    SCOPED_TRACE(base);
    bool read = true;
    try {
      sim::parse_board_description(R"({"board": {"smbus_base": )" + std::to_string(base) + "}}");
    } catch (const sim::LineError &) {
      read = false;
    }
    bool started = true;
    try {
      sim::reset_board(sim::Scenario{.smbus_base = static_cast<std::uint16_t>(base)});
    } catch (const std::invalid_argument &) {
      started = false;
    }
    EXPECT_EQ(read, started);
    taken += read ? 1 : 0;
  }
  // The devices' ports fill fourteen of the controller's places: the
  // sensor window eight, every other device one.
  EXPECT_EQ(taken, kBases - 14);
}

// A file cut short inside a long string: the error quotes a little of it.
TEST(BoardFile, ATruncatedFileQuotesLittleOfWhereItStops) {
  try {
    sim::parse_board_description("{\"summary\": \"" + std::string(4000, 'A'));
    FAIL() << "accepted";
  } catch (const sim::LineError &error) {
    const std::string what = error.what();
    EXPECT_LT(what.size(), 160u) << what;
    EXPECT_TRUE(what.ends_with("last read: '\"" + std::string(39, 'A') + "...'")) << what;
  }
}

class BoardFileInDirectory : public TestDirectory {
 protected:
  void SetUp() override {
    TestDirectory::SetUp();
    std::filesystem::create_directories(directory());
  }

  std::filesystem::path board_file() const { return directory() / sim::kBoardFileName; }
  void write(const std::string &text) const { std::ofstream(board_file(), std::ios::binary) << text; }
};

TEST_F(BoardFileInDirectory, ABrokenFileStopsTheLoadWithItsPathAndIsLeftAsItIs) {
  const std::string broken = "{\n  \"firmware\": {\"acpi\": \"none\"}\n}\n";
  write(broken);
  sim::Board &before = sim::reset_board();
  try {
    sim::load_described_board(directory());
    FAIL() << "loaded";
  } catch (const sim::BoardStateError &error) {
    EXPECT_EQ(std::string(error.what()),
              board_file().string() +
                  ":2: /firmware/acpi: must be one of \"as_shipped\", \"no_root_pointer\", "
                  "\"root_pointer_at_area_end\", \"unmappable_rsdt_entry\", "
                  "\"fadt_other_signature\", \"fadt_dsdt_unmappable\", "
                  "\"several_mailbox_names\", \"no_mailbox_name\", \"mailbox_name_at_dsdt_end\"");
  }
  EXPECT_EQ(&sim::board(), &before);
  sim::save_board(directory());
  EXPECT_EQ(contents(board_file()), broken);
}

TEST_F(BoardFileInDirectory, TheFilesKnobsAreSetOnTheLoadedBoard) {
  write(R"({"faults": {"global_lock": {"held_forever": true}, "watchdog": {"armed_seconds": 3}},
            "sensors": {"cpu_fan": 1234}})");
  sim::Board &board = sim::load_described_board(directory());
  EXPECT_EQ(board.firmware().global_lock().word() & sim::kGlobalLockOwned, sim::kGlobalLockOwned);
  EXPECT_EQ(board.devices().sensors().byte(sim::kCpuFanOffset), 1234 >> 8);
  EXPECT_EQ(board.devices().sensors().byte(sim::kCpuFanOffset + 1), 1234 & 0xFF);
  // The watchdog the firmware left running resets the board when nobody feeds it.
  EXPECT_TRUE(board.devices().super_io().watchdog_running());
  board.clock().advance(2999);
  EXPECT_TRUE(board.resets().empty());
  board.clock().advance(1);
  ASSERT_EQ(board.resets().size(), 1u);
  EXPECT_EQ(board.resets()[0].time_ms, 3000u);
}

}  // namespace
