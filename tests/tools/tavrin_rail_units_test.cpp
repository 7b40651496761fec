// tavrin on the rail voltage items: their values with the units their
// minimum words give them, and writes spelled in those units.
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// The DRAM voltage setting: the DRAM voltage reading shares its name.
constexpr const char *kDramVoltage = "03020015";

TEST(TavrinRailUnitsTest, ListShowsTheValueAndTheRangeInTheRailsUnit) {
  auto run = run_tavrin(with_item_library({"list"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const struct {
    std::string id;
    std::string value;
    std::string range;
  } rows[] = {
      {"03020015", "  40 (1200.00 mV)  ", "  min 1000.00 mV, step 5.00 mV, count 161"},
      // The graphics voltage in offset mode counts plain millivolts.
      {"03020061", "  127 (0 mV)  ", "  min -635 mV, step 5 mV, count 255"},
  };
  for (const auto &row : rows) {
    const std::size_t start = run.out.find("\n" + row.id + "  ");
    ASSERT_NE(start, std::string::npos) << row.id;
    const std::string line = run.out.substr(start + 1, run.out.find('\n', start + 1) - start - 1);
    EXPECT_NE(line.find(row.value), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(row.range)) << line;
  }
}

TEST(TavrinRailUnitsTest, GetShowsTheQuantity) {
  auto run = run_tavrin(with_item_library({"get", kDramVoltage}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "03020015  DRAM Voltage  40 (1200.00 mV)  (status 1: success)\n");
}

TEST(TavrinRailUnitsTest, SetTakesTheRawIndexOrAQuantityInTheUnit) {
  for (const char *value : {"45", "1.225V", "1225mV", "1225.00 mV", "1225mv", "1.225v"}) {
    auto run = run_tavrin(with_item_library({"set", kDramVoltage, value}));
    EXPECT_EQ(run.exit_status, 0) << value << ": " << run.err;
    EXPECT_EQ(run.out,
              "03020015  DRAM Voltage  45 (1225.00 mV), reads back 40 (1200.00 mV)  (status 1: success)\n")
        << value;
  }
}

TEST(TavrinRailUnitsTest, AQuantityThatIsNoValueOfTheItemIsAUsageError) {
  for (const char *value : {"1.2251V", "2V", "1.2MHz", "900mV", "1802mV"}) {
    auto run = run_tavrin(with_item_library({"set", kDramVoltage, value}));
    EXPECT_EQ(run.exit_status, 2) << value;
    EXPECT_NE(
        run.err.find("nor one of its values in its unit (1000.00 mV to 1800.00 mV in steps of 5.00 mV)"),
        std::string::npos)
        << run.err;
  }
}

}  // namespace
