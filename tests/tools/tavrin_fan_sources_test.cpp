// tavrin set and get on the multi-source switch: the fan's sources named by
// item and printed by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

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

TEST(TavrinFanSourcesTest, WrongFansAndSourcesAreRefused) {
  EXPECT_EQ(run_tavrin(with_item_library({"set", kSwitchName, "--fan", "x", "CPU"})).exit_status, 2);
  EXPECT_EQ(run_tavrin(with_item_library({"set", kSwitchName, "--fan", "1"})).exit_status, 2);
  EXPECT_EQ(run_tavrin(with_item_library({"set", kSwitchName, "--fan", "1", "No Such Reading"})).exit_status,
            1);
}

}  // namespace
