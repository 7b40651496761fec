// tavrin sensors on the real item library: the hardware monitor's readings
// as text and as JSON, and its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "own_board.h"
#include "tool_run.h"

namespace {

using tool_test::lines;
using tool_test::run_tavrin;
using tool_test::with_item_library;

// Holds the sensors command to one table, kGroups, which gives the order of groups and sensors and
// how their limits are printed. The text test turns the table into the expected start of each line
// and then checks that the limits line up; the JSON tests walk the same table by key and position.
// Readings are not compared with fixed values, so the checks rest on names, units, limits and
// alarm flags. The alarm test on its own board writes board.json before it runs the command, which
// sets the readings it needs. The last tests cover the help text and refused command lines.
struct Sensor {
  std::string name;
  std::string limits_begin;  // the limits text, whole or up to the fan's minimum
};

// heading is the line the text report prints, while key is the member name in the JSON report and
// unit the exact string given there with a sensor. The key "fans" also marks the group whose
// sensors carry sources.
struct Group {
  std::string heading;
  std::string key;
  std::string unit;
  std::vector<Sensor> sensors;
};

// Order matters here: the text test compares line by line and the JSON test position by position.
// Some checks also use fixed positions, such as voltages[1] for +12V, so an entry put before it
// would shift them. The fans' limits stop before the number, which leaves the minimum itself open.
const std::vector<Group> kGroups{
    {"Temperatures",
     "temperatures",
     "°C",
     {{"CPU", "(low = +35.0°C, high = +105.0°C)"},
      {"CPU Package", "(low = +35.0°C, high = +180.0°C)"},
      {"MotherBoard", "(low = +35.0°C, high = +90.0°C)"}}},
    {"Fans",
     "fans",
     "RPM",
     {{"CPU Fan", "(min = "},
      {"CPU OPT Fan", "(min = "},
      {"Chassis Fan 1", "(min = "},
      {"Chassis Fan 2", "(min = "}}},
    {"Voltages",
     "voltages",
     "V",
     {{"CPU Core Voltage", "(min = +0.000 V, max = +1.700 V)"},
      {"+12V", "(min = +10.800 V, max = +13.200 V)"},
      {"+5V", "(min = +4.500 V, max = +5.500 V)"},
      {"+3.3V", "(min = +2.970 V, max = +3.630 V)"},
      {"DRAM Voltage", "(min = +1.000 V, max = +2.000 V)"}}},
};

// Two spaces and a bracket, three characters in all; the column test steps over the spaces to
// reach the bracket.
constexpr std::string_view kLimitsStart = "  (";

// Characters on the screen: "°" is two bytes of UTF-8.
std::size_t display_width(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
  // characters. "°" is C2 B0: C2 counts and B0 does not, which gives 1. The mask leaves a value
  // from 0 to 0xC0 even where char is signed, so the comparison holds there too.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// The chip's heading, then each group after a blank line; with --verbose a
// fan's sources on a line of their own.
std::vector<std::string> report_line_starts(bool verbose) {
  // Just the starts of lines are listed, since readings change. The plain report has 2 lines for
  // the chip, 2 for each of the 3 groups and 12 sensors, 20 in all; --verbose adds one for each of
  // the 4 fans, making 24.
  std::vector<std::string> expected{"superio_hwm-isa-0295", "Adapter: ISA adapter ("};
  for (const Group &group : kGroups) {
    expected.emplace_back("");
    expected.push_back(group.heading);
    for (const Sensor &sensor : group.sensors) {
      expected.push_back(sensor.name + ":");
      if (verbose && group.key == "fans") expected.emplace_back("  sources: ");
    }
  }
  return expected;
}

TEST(TavrinSensorsTest, PrintsEachGroupUnderItsHeadingWithTheSensorsInOrder) {
  std::string out;
  for (const bool verbose : {false, true}) {
    std::vector<std::string> arguments{"sensors"};
    if (verbose) arguments.emplace_back("--verbose");
    auto run = run_tavrin(with_item_library(arguments));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> expected = report_line_starts(verbose);
    std::vector<std::string> printed = lines(run.out);
    // Equal sizes are required before the loop, which uses one index for both vectors.
    ASSERT_EQ(printed.size(), expected.size()) << run.out;
    for (std::size_t line = 0; line < printed.size(); ++line) {
      EXPECT_EQ(printed[line].rfind(expected[line], 0), 0u) << printed[line];
    }
    // The plain report is kept for the column check below, which runs once, after both forms have
    // passed.
    if (!verbose) out = run.out;
  }
  std::vector<std::string> printed = lines(out);

  // The readings end in one column, where the limits begin.
  std::optional<std::size_t> limits_column;
  for (const Group &group : kGroups) {
    for (const Sensor &sensor : group.sensors) {
      // The colon belongs to the search: without it "CPU" would also match "CPU Package" and "CPU
      // Fan".
      const auto at = std::find_if(printed.begin(), printed.end(), [&sensor](const std::string &text) {
        return text.starts_with(sensor.name + ":");
      });
      ASSERT_NE(at, printed.end()) << sensor.name;
      const std::string &text = *at;
      std::size_t limits = text.rfind(kLimitsStart);
      ASSERT_NE(limits, std::string::npos) << text;
      // limits points at the first of the two spaces, so adding 3 - 1 = 2 lands on the bracket,
      // where the expected limits text begins.
      EXPECT_EQ(text.substr(limits + kLimitsStart.size() - 1, sensor.limits_begin.size()),
                sensor.limits_begin)
          << text;
      // The first sensor sets the column and the others must meet it. Widths are used and not byte
      // offsets, because a temperature's "°" takes one byte more than it shows and would put its
      // line one off from a voltage's.
      if (!limits_column) limits_column = display_width(text.substr(0, limits));
      EXPECT_EQ(display_width(text.substr(0, limits)), limits_column) << text;
    }
  }
}

TEST(TavrinSensorsTest, JsonHasAnArrayPerGroupWithValuesAndLimitsInTheUnit) {
  auto run = run_tavrin(with_item_library({"sensors", "--json"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  auto report = nlohmann::json::parse(run.out);
  ASSERT_TRUE(report.is_object());
  ASSERT_EQ(report.size(), kGroups.size());

  for (const Group &group : kGroups) {
    // On a non-const report, [] adds a null for a missing key. Its size is 0, so a missing group
    // fails the next check instead of being read past its end.
    const auto &sensors = report[group.key];
    ASSERT_EQ(sensors.size(), group.sensors.size()) << group.key;
    for (std::size_t position = 0; position < sensors.size(); ++position) {
      const auto &sensor = sensors[position];
      EXPECT_EQ(sensor["name"], group.sensors[position].name);
      EXPECT_EQ(sensor["unit"], group.unit);
      EXPECT_EQ(sensor["status"], "success") << sensor["name"];
      EXPECT_TRUE(sensor["value"].is_number()) << sensor["name"];
      EXPECT_EQ(sensor.contains("sources"), group.key == "fans") << sensor["name"];
      EXPECT_EQ(sensor["id"].get<std::string>().size(), 8u);
      // Iterating a JSON object yields its values, so this visits the limits whatever their names:
      // low and high, or min and max.
      for (const auto &limit : sensor["limits"]) EXPECT_TRUE(limit.is_number()) << sensor["name"];
    }
  }
  EXPECT_EQ(report["temperatures"][0]["id"], "06030012");
  EXPECT_EQ(report["temperatures"][0]["limits"], nlohmann::json::parse(R"({"low": 35.0, "high": 105.0})"));
  // Numbers are compared exactly, so the report must give 10.8 itself and not a value with a
  // rounding tail. The object must also hold no other limit.
  EXPECT_EQ(report["voltages"][1]["limits"], nlohmann::json::parse(R"({"min": 10.8, "max": 13.2})"));
  // Fan speeds and their minimum are whole numbers; is_number in the loop above would let a
  // fraction through.
  EXPECT_TRUE(report["fans"][0]["value"].is_number_integer());
  EXPECT_TRUE(report["fans"][0]["limits"]["min"].is_number_integer());
}

// Watching goes on until it is interrupted, and an interrupt counts as a normal end with exit
// status 0. One frame is expected by then, hence a single line.
TEST(TavrinSensorsTest, WatchedJsonIsOneCompactObjectALine) {
  auto run = tool_test::run_tavrin_interrupted(with_item_library({"sensors", "--watch", "--json"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  ASSERT_EQ(lines(run.out).size(), 1u) << run.out;
  // ordered_json keeps the keys in the order they were read, so dump() can give back the same
  // bytes. The plain json type sorts its keys and would differ from correct output. dump() without
  // an indent adds no spaces, which makes the comparison a test of compactness as well.
  const nlohmann::ordered_json frame = nlohmann::ordered_json::parse(run.out);
  EXPECT_EQ(frame.size(), kGroups.size());
  EXPECT_EQ(frame.dump() + "\n", run.out);

  auto screen = tool_test::run_tavrin_interrupted(with_item_library({"sensors", "--watch"}));
  EXPECT_EQ(screen.exit_status, 0) << screen.err;
  // The chip's heading must be the very first thing written, so no screen control sequence may
  // come before it here.
  EXPECT_EQ(screen.out.rfind("superio_hwm-isa-0295\n", 0), 0u) << screen.out;
}

// The board as shipped reads every sensor inside its limits.
TEST(TavrinSensorsTest, NoReadingOfTheBoardAsShippedIsInAlarm) {
  auto run = run_tavrin(with_item_library({"sensors", "--json"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  auto report = nlohmann::json::parse(run.out);
  for (const Group &group : kGroups) {
    // get<bool> throws on anything but a boolean, so a sensor without the flag fails too and does
    // not pass as quiet.
    for (const auto &sensor : report[group.key]) EXPECT_FALSE(sensor["alarm"].get<bool>()) << sensor;
  }
  EXPECT_EQ(run_tavrin(with_item_library({"sensors"})).out.find("ALARM"), std::string::npos);
}

// Readings held on either side of their limits, and on them.
TEST_F(TavrinOnItsOwnBoard, ReadingOutsideItsLimitsIsInAlarm) {
  // No command has run on this board yet, and a file stream does not create missing directories.
  std::filesystem::create_directories(directory());
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the command reads it. CPU at 106 is above its high of 105 and the board at 34 below its
  // low of 35, while the package at 35 sits on its low limit and must stay quiet.
  std::ofstream(directory() / "board.json") << R"({"sensors": {"cpu_temperature": 106,
      "cpu_package_temperature": 35, "board_temperature": 34, "plus_12v": 138, "plus_5v": 113}})";
  auto run = run_tavrin(on_board({"sensors"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::vector<std::string> in_alarm{"CPU:", "MotherBoard:", "+12V:"};
  for (const std::string &line : lines(run.out)) {
    const bool alarm = std::any_of(in_alarm.begin(), in_alarm.end(),
                                   [&line](const std::string &name) { return line.starts_with(name); });
    // The comparison works both ways: the three named sensors must end in the mark, and any other
    // line, headings included, must not.
    EXPECT_EQ(line.ends_with(")  ALARM"), alarm) << line;
  }
}

TEST(TavrinSensorsTest, HelpDescribesTheCommand) {
  // These runs are given no item library, so help has to work without one. With --watch in front,
  // --help still wins and no watching starts.
  const std::vector<std::string> cases[] = {{"sensors", "--help"}, {"sensors", "--watch", "--help"}};
  for (const auto &arguments : cases) {
    auto run = run_tavrin(arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: tavrin sensors", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--watch [SECONDS]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--board DIR"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_NE(run_tavrin({"--help"}).out.find("\n  sensors "), std::string::npos);
}

TEST(TavrinSensorsTest, WrongCommandLinesAreUsageErrors) {
  // "-2" is taken as the value of --watch and refused as an interval, not read as an option. The
  // interval may follow a space or "=", and both spellings give the same message.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"sensors", "--watch", "0"},
       "tavrin sensors: invalid interval '0' for --watch: give a positive number of seconds, such as 2 or "
       "0.5\nTry 'tavrin sensors --help'.\n"},
      {{"sensors", "--watch=fast"},
       "tavrin sensors: invalid interval 'fast' for --watch: give a positive number of seconds, such as 2 "
       "or 0.5\nTry 'tavrin sensors --help'.\n"},
      {{"sensors", "--watch", "-2", "--json"},
       "tavrin sensors: invalid interval '-2' for --watch: give a positive number of seconds, such as 2 or "
       "0.5\nTry 'tavrin sensors --help'.\n"},
      {{"sensors", "CPU"}, "tavrin sensors: unexpected argument 'CPU'\nTry 'tavrin sensors --help'.\n"},
      {{"sensors", "--json=1"},
       "tavrin sensors: option '--json' takes no value\nTry 'tavrin sensors --help'.\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
