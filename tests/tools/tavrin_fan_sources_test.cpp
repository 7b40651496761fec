// tavrin set and get on the multi-source switch: the fan's sources named by
// item and printed by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// Runs set and get on one switch item and compares exit status and output, as text and as JSON. A
// list of sources lasts only for the run that sets it, so each set is judged by the line it prints
// itself, and each get finds the hardware's setting. Wrong operands are told apart by exit status:
// 2 for a bad command line, 1 for a source that no item matches.
constexpr const char *kSwitchName = "BREEZO Multi Source Switch";

TEST(TavrinFanSourcesTest, SetTakesTheSourcesByNameOrIdAndPrintsThemByName) {
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"set", kSwitchName, "--fan", "1", "CPU", "GPU Temperature"},
       "040D002B  BREEZO Multi Source Switch  fan 1: CPU, GPU Temperature  (status 1: success)\n"},
      {{"set", "040D002B", "--fan=2", "0x06030014", "06030030"},
       "040D002B  BREEZO Multi Source Switch  fan 2: MotherBoard, 06030030  (status 1: success)\n"},
  };
  // The second case also spells the flag as --fan=2 and gives IDs with and without 0x: 0x06030014
  // comes back as MotherBoard, 06030030 as its own digits.
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, c.line);
  }
}

// A new run's list is empty; the fan then follows its bank's registers,
// which start at their power-on value: the CPU package's temperature.
TEST(TavrinFanSourcesTest, GetPrintsTheFansListOfThisRunElseTheHardwaresSetting) {
  auto run = run_tavrin(with_item_library({"get", kSwitchName, "--fan", "1"}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "040D002B  BREEZO Multi Source Switch  fan 1: none (the hardware's setting: CPU Package)  (status 1: "
      "success)\n");
}

TEST(TavrinFanSourcesTest, GetInJsonGivesTheFanAndItsSources) {
  auto run = run_tavrin(with_item_library({"get", kSwitchName, "--fan", "2", "--json"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // With exceptions off, text that is not JSON parses to a discarded value, which equals nothing;
  // the check then fails and shows the output instead of throwing.
  EXPECT_EQ(nlohmann::json::parse(run.out, nullptr, false), nlohmann::json::parse(R"({
      "id": "040D002B", "name": "BREEZO Multi Source Switch", "fan": 2, "sources": ["CPU Package"],
      "sources_from": "hardware", "status": "success", "status_code": 1})"))
      << run.out;
}

TEST(TavrinFanSourcesTest, WrongFansAndSourcesAreRefused) {
  // An empty list stands for get and a list of one for set, so both commands meet each of the four
  // wrong fans: no number, just below and just above the range 1 to 2, and far above it.
  for (const std::vector<std::string> &sources : {std::vector<std::string>{}, {"CPU"}}) {
    for (const char *fan : {"x", "0", "3", "100"}) {
      std::vector<std::string> arguments{sources.empty() ? "get" : "set", kSwitchName, "--fan", fan};
      arguments.insert(arguments.end(), sources.begin(), sources.end());
      auto run = run_tavrin(with_item_library(arguments));
      EXPECT_EQ(run.exit_status, 2) << arguments.front() << " --fan " << fan;
      EXPECT_NE(run.err.find("the switch drives fans 1 (chassis fan 1) and 2 (chassis fan 2)"),
                std::string::npos)
          << run.err;
    }
  }
  // A set without a source is a usage error, while a well-formed one naming an unknown reading
  // fails in the lookup.
  EXPECT_EQ(run_tavrin(with_item_library({"set", kSwitchName, "--fan", "1"})).exit_status, 2);
  EXPECT_EQ(run_tavrin(with_item_library({"set", kSwitchName, "--fan", "1", "No Such Reading"})).exit_status,
            1);
}

}  // namespace
