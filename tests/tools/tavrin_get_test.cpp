// tavrin get on the real item library: one item by ITEM_ID or by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// Runs get, and set where both look up an item the same way, and checks how an operand finds its
// item. A match exits with 0, an operand that matches nothing with 1, and a name that several
// items share with 2. Both kinds of failure leave standard output empty and put the reason on
// standard error. The line below is the one answer expected for four spellings of the same item.
constexpr const char *kItemFlagLine = "00060001  Item flag  64  (status 1: success)\n";

TEST(TavrinGetTest, PrintsTheItemNamedByItsIdOrItsName) {
  const struct {
    std::string operand;
    std::string line;
  } cases[] = {
      {"00060001", kItemFlagLine},
      {"0x00060001", kItemFlagLine},
      {"0X00060001", kItemFlagLine},
      {"Item flag", kItemFlagLine},
      {"0x040600a0", "040600A0  -  23  (status 1: success)\n"},
      {"New CPU Installed", "00070005  New CPU Installed  0  (status 1: success)\n"},
  };
  // The prefix may be 0x or 0X or absent, and hex digits are printed in capitals whatever was
  // typed: 0x040600a0 gives 040600A0. An item without a name shows a dash.
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library({"get", c.operand}));
    EXPECT_EQ(run.exit_status, 0) << c.operand << ": " << run.err;
    EXPECT_EQ(run.out, c.line) << c.operand;
    EXPECT_EQ(run.err, "");
  }
}

TEST(TavrinGetTest, JsonCarriesTheStatusInWordsAndAsItsCode) {
  auto run = run_tavrin(with_item_library({"get", "Item flag", "--json"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // Both sides are parsed, so the order of keys and the spacing do not matter, but an extra or a
  // lacking key fails.
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"id": "00060001", "name": "Item flag",
                                              "value": 64, "unit": null, "quantity": null, "status": "success", "status_code": 1})"));

  auto nameless = run_tavrin(with_item_library({"get", "000600A0", "--json"}));
  ASSERT_EQ(nameless.exit_status, 0) << nameless.err;
  EXPECT_EQ(nlohmann::json::parse(nameless.out)["name"], nullptr);
}

TEST(TavrinGetAndSetTest, UnknownItemFailsWithAMessage) {
  // An operand counts as an ITEM_ID only with all its eight digits: 0x12345678 is looked up as an
  // ID, while 0x60001 is taken for a name. Near misses get suggestions, and "Item" is too far from
  // any name to get one.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"get", "0x12345678"}, "tavrin get: no item with ITEM_ID 12345678\n"},
      {{"get", "Item flags"}, "tavrin get: no item named \"Item flags\"; the closest: \"Item flag\"\n"},
      {{"get", "Fast Bot"}, "tavrin get: no item named \"Fast Bot\"; the closest: \"Fast Boot\"\n"},
      {{"get", "Chassis Fan"},
       "tavrin get: no item named \"Chassis Fan\"; the closest: \"Chassis Fan 1\", \"Chassis Fan 2\"\n"},
      {{"get", "0x60001"}, "tavrin get: no item named \"0x60001\"\n"},
      {{"set", "ABCDEF01", "1"}, "tavrin set: no item with ITEM_ID ABCDEF01\n"},
      {{"set", "Item", "1"}, "tavrin set: no item named \"Item\"\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 1) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(TavrinGetAndSetTest, ANameSeveralItemsShareIsRefusedWithEachItemIdAndKind) {
  // This text starts after the name because the message repeats the operand as typed, "CPU Fan" or
  // "cpu fan"; the DRAM text below can hold its name, as its cases spell it alike.
  const std::string cpu_fans =
      " names 2 items: 04070010 CPU Fan (switch), 06040013 CPU Fan (fan speed); give its ITEM_ID\n";
  const std::string dram_voltages =
      "\"DRAM Voltage\" names 2 items: 03020015 DRAM Voltage (voltage), 06020064 DRAM Voltage (voltage); "
      "give its ITEM_ID\n";
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"get", "CPU Fan"}, "tavrin get: \"CPU Fan\"" + cpu_fans},
      {{"get", "cpu fan"}, "tavrin get: \"cpu fan\"" + cpu_fans},
      {{"get", "DRAM Voltage"}, "tavrin get: " + dram_voltages},
      {{"set", "DRAM Voltage", "40"}, "tavrin set: " + dram_voltages},
      {{"set", "BREEZO Multi Source Switch", "--fan", "1", "CPU Fan"}, "tavrin set: \"CPU Fan\"" + cpu_fans},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 2) << c.message;
    // The first argument is the command, so the hint has to name get or set to match. The last
    // case shows that a shared name is refused among a fan's sources too.
    EXPECT_EQ(run.err, c.message + "Try 'tavrin " + c.arguments.front() + " --help'.\n");
    EXPECT_EQ(run.out, "");
  }
  // Each ID offered in the messages above must work as the way out. rfind with position 0 finds
  // the ID only at the very start of the line.
  for (const char *id : {"04070010", "06040013", "03020015", "06020064"}) {
    auto run = run_tavrin(with_item_library({"get", id}));
    EXPECT_EQ(run.exit_status, 0) << id << ": " << run.err;
    EXPECT_EQ(run.out.rfind(id, 0), 0u) << run.out;
  }
}

TEST(TavrinGetAndSetTest, NamesMatchInAnyLetterCase) {
  for (const char *name : {"fast boot", "FAST BOOT", "fAsT bOoT"}) {
    auto run = run_tavrin(with_item_library({"get", name}));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // The item's own spelling is printed, not the operand's; the value after it is left open.
    EXPECT_EQ(run.out.rfind("10080003  Fast Boot  ", 0), 0u) << run.out;
  }
}

}  // namespace
