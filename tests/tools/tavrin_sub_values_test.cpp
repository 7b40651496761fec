// tavrin get and set on the compound adaptive voltages of the real item
// library: sub-values printed and taken by name, checked against their ranges.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tool_run.h"
#include "tools/options/sub_values.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// Checks items that hold several named numbers, from the printed form down to the table they are
// read from. The get test fixes names, ranges and JSON fields, and the set tests give the same
// names back as NAME=VALUE. One test skips the command and hands word buffers straight to
// tool::sub_value_table, which decides whether a buffer is a table at all.
constexpr const char *kCoreVoltage = "CPU Core Voltage(Adaptive)";

TEST(TavrinSubValuesTest, GetPrintsEachSubValueByNameWithItsRange) {
  auto run = run_tavrin(with_item_library({"get", kCoreVoltage}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "030D0012  CPU Core Voltage(Adaptive)  offset=999 (0..1998) target=0 (0..1670) mode=0 (0..1)  "
            "(status 1: success)\n");

  // This item is looked up by identifier, and the documents are compared whole. The target's value
  // 0 and default 300 lie below its minimum of 700 and must be reported as they are, not moved
  // into the range. A count of 2 from minimum 0 in steps of 1 means 0..1.
  auto json = run_tavrin(with_item_library({"get", "030D0022", "--json"}));
  ASSERT_EQ(json.exit_status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"json({
    "id": "030D0022", "name": "CPU System Agent Voltage(Adaptive)",
    "sub_values": [
      {"name": "offset", "index": 0, "value": 0, "unit": "mV", "quantity": 0, "default": 0, "minimum": 0,
       "step": 1, "count": 1000},
      {"name": "target", "index": 1, "value": 0, "unit": "mV", "quantity": null, "default": 300,
       "minimum": 700, "step": 1, "count": 901},
      {"name": "mode", "index": 2, "value": 0, "unit": null, "quantity": null, "default": 0, "minimum": 0,
       "step": 1, "count": 2}],
    "status": "success", "status_code": 1})json"));
}

TEST(TavrinSubValuesTest, SetTakesSubValuesByName) {
  // The sub-values are printed in the order given, not in the order of the item's table. 0x2BC is
  // 2 * 256 + 11 * 16 + 12 = 700.
  auto run = run_tavrin(with_item_library({"set", kCoreVoltage, "offset=949", "mode=1", "target=0x2BC"}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "030D0012  CPU Core Voltage(Adaptive)  offset=949 mode=1 target=700  (status 1: success)\n");
}

TEST(TavrinSubValuesTest, SubValuesTheItemDoesNotTakeAreUsageErrors) {
  // 1999 is one past the last offset. Once one argument is NAME=VALUE the others must be too, so a
  // bare "2" is refused, and a plain item takes no such argument.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"set", kCoreVoltage, "offset=1999"}, "value 1999 for offset is out of range, 0..1998"},
      {{"set", kCoreVoltage, "mode=-1"}, "value -1 for mode is out of range, 0..1"},
      {{"set", kCoreVoltage, "mode=on"}, "invalid value 'on' for mode: not a 32-bit integer"},
      {{"set", kCoreVoltage, "volts=1"}, "no sub-value named 'volts'"},
      {{"set", kCoreVoltage, "mode=1", "2"}, "'2' is not NAME=VALUE"},
      {{"set", "Item flag", "offset=1"}, "00060001 has no sub-values"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_EQ(run.err, "tavrin set: " + c.message + "\nTry 'tavrin set --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(SubValueTableTest, OnlyAWholeTableInsideTheLentBufferCounts) {
  // One row is seven words beginning with its row number, and the terminator follows as the
  // eighth. filled counts bytes, so a full buffer is 8 * 4 = 32: 36 runs past its end, and 31 cuts
  // the last word short.
  const std::vector<std::uint32_t> one_row = {0, 5, 0, 0, 0, 1, 10, tool::kSubValueEnd};
  const struct {
    const char *what;
    std::vector<std::uint32_t> buffer;
    std::uint32_t filled;
    bool table;
  } cases[] = {
      {"one row and the terminator", one_row, 32, true},
      {"filled bytes past the buffer", one_row, 36, false},
      {"no terminator", {0, 5, 0, 0, 0, 1, 10, 0}, 32, false},
      {"rows not numbered from 0", {1, 5, 0, 0, 0, 1, 10, tool::kSubValueEnd}, 32, false},
      {"only the terminator", {tool::kSubValueEnd}, 4, false},
      {"a partial word", one_row, 31, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(tool::sub_value_table(c.buffer, c.filled).has_value(), c.table) << c.what;
  }
}

TEST(TavrinSubValuesTest, HelpShowsTheSubValues) {
  // The help text shows the same form, value with its range, that get prints for the offset.
  EXPECT_NE(run_tavrin({"get", "--help"}).out.find("offset=949 (0..1998)"), std::string::npos);
  EXPECT_NE(run_tavrin({"set", "--help"}).out.find("SUB=VALUE..."), std::string::npos);
}

}  // namespace
