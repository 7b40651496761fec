// tavrin set on the real item library: the status the item answers decides
// the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// Runs single set commands and compares exit status, standard output and standard error
// separately. A value is first read as a number or a label, then held against the item's range,
// and only then written and read back. A value refused in the first two steps gives exit status 2,
// a message and no line on standard output. A write the item itself turns down still prints its
// line but exits with 1, and a successful one exits with 0. Notes about saving go to standard
// error, so the result line stays the same shape.
TEST(TavrinSetTest, WritingAConstantIsNotImplementedAndFails) {
  // An item can be named by its identifier, with or without 0x, or by its name, and options may
  // come on either side. "-7" is taken as a value and not as an option. Values are echoed in
  // decimal, so 0x10 comes back as 16, and an item without a name shows "-" in its place.
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"set", "0x00060001", "5"}, "00060001  Item flag  5  (status 2: not implemented)\n"},
      {{"set", "Item flag", "-7", "--save", "--apply"},
       "00060001  Item flag  -7  (status 2: not implemented)\n"},
      {{"set", "040600A0", "0x10", "--save"}, "040600A0  -  16  (status 2: not implemented)\n"},
      {{"set", "--apply", "New CPU Installed", "1"},
       "00070005  New CPU Installed  1  (status 2: not implemented)\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 1) << c.line;
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, "");
  }
}

TEST(TavrinSetTest, LabelsMatchInAnyLetterCaseAndAWrongOneListsThem) {
  for (const char *label : {"Auto", "auto", "AUTO"}) {
    auto run = run_tavrin(with_item_library({"set", "Fast Boot", label}));
    EXPECT_EQ(run.exit_status, 0) << label << ": " << run.err;
    // Just the start is compared, because without --save the line goes on with the stored setting
    // it reads back.
    EXPECT_TRUE(run.out.starts_with("10080003  Fast Boot  1 (Auto)")) << run.out;
  }
  auto wrong = run_tavrin(with_item_library({"set", "Fast Boot", "Sometimes"}));
  EXPECT_EQ(wrong.exit_status, 2);
  // The message lists the labels in the order of their values, Disabled for 0 and Auto for 1, and
  // names the item by its identifier although the command used its name.
  EXPECT_EQ(wrong.err,
            "tavrin set: invalid value 'Sometimes' for 10080003: not a 32-bit integer, nor one of its labels "
            "(Disabled, Auto)\nTry 'tavrin set --help'.\n");
}

TEST(TavrinSetTest, ValueThatIsNoNumberIsAUsageError) {
  // 2147483648 is 2^31, one more than the largest signed 32-bit integer, so it fails as a number
  // before any range is looked at.
  const struct {
    std::string value;
    std::string message;
  } cases[] = {
      {"abc", "tavrin set: invalid value 'abc' for 00060001: not a 32-bit integer\n"},
      {"2147483648", "tavrin set: invalid value '2147483648' for 00060001: not a 32-bit integer\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library({"set", "00060001", c.value}));
    EXPECT_EQ(run.exit_status, 2) << c.value;
    EXPECT_EQ(run.err, c.message + "Try 'tavrin set --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(TavrinSetTest, ValueOutsideTheItemsRangeIsRefusedWithTheRange) {
  // The range is checked on the signed 32-bit value, so 0xFFFFFFFF is accepted as a number,
  // becomes -1 and is then out of range. For an item with a unit the range is also given in that
  // unit: 160 steps from 1000 mV to 1800 mV are 5 mV each. 0x1FF is 511 and is reported in
  // decimal.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"set", "Fast Boot", "7", "--save"}, "value 7 for Fast Boot is out of range, 0..1"},
      {{"set", "Fast Boot", "-1"}, "value -1 for Fast Boot is out of range, 0..1"},
      {{"set", "03020015", "0x1FF", "--save"},
       "value 511 for DRAM Voltage is out of range, 0..160 (1000.00 mV to 1800.00 mV)"},
      {{"set", "New CPU Installed", "0xFFFFFFFF"}, "value -1 for New CPU Installed is out of range, 0..1"},
      // Items without a count: what fits the byte that holds the value.
      {{"set", "Hot Plug 3", "300", "--save"}, "value 300 for Hot Plug 3 is out of range, 0..255"},
      {{"set", "Hot Plug 1", "256", "--save"}, "value 256 for Hot Plug 1 is out of range, 0..255"},
      {{"set", "Hot Plug 6", "-1", "--save"}, "value -1 for Hot Plug 6 is out of range, 0..255"},
      {{"set", "CPU C states", "999999", "--save"}, "value 999999 for CPU C states is out of range, 0..255"},
      {{"set", "PEG - ASPM", "256", "--save"}, "value 256 for PEG - ASPM is out of range, 0..255"},
      {{"set", "Intel(R) SpeedStep(tm)", "-5"},
       "value -5 for Intel(R) SpeedStep(tm) is out of range, 0..255"},
      {{"set", "System Performance", "0x1FF"}, "value 511 for System Performance is out of range, 0..255"},
      {{"set", "Watch Dog Timer", "256"}, "value 256 for Watch Dog Timer is out of range, 0..255"},
      {{"set", "GPU Temperature", "0x1234"}, "value 4660 for GPU Temperature is out of range, 0..255"},
      {{"set", "Set Power Save C-state", "2"}, "value 2 for Set Power Save C-state is out of range, 0..1"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_EQ(run.err, "tavrin set: " + c.message + "\nTry 'tavrin set --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(TavrinSetTest, ItemsWithoutACountTakeEveryValueOfTheirByte) {
  // These are the edges of the ranges refused above: 255 is taken where 256 is not, and 0 where -1
  // is not. Set Power Save C-state has the range 0..1, so its upper edge is 1.
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"set", "Hot Plug 3", "255", "--save"}, "0B070072  Hot Plug 3  255  (status 1: success)\n"},
      {{"set", "0B070060", "0", "--save"}, "0B070060  Intel(R) SpeedStep(tm)  0  (status 1: success)\n"},
      {{"set", "PEG - ASPM", "0xFF", "--save"}, "0B070069  PEG - ASPM  255  (status 1: success)\n"},
      {{"set", "System Performance", "255"}, "0B060001  System Performance  255  (status 1: success)\n"},
      {{"set", "GPU Temperature", "0"}, "0406002C  GPU Temperature  0  (status 1: success)\n"},
      {{"set", "Set Power Save C-state", "1"}, "0B060055  Set Power Save C-state  1  (status 1: success)\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    // Standard error is not compared here, since a successful write may come with a note about
    // saving; it is shown when the exit status is wrong.
    EXPECT_EQ(run.exit_status, 0) << c.line << run.err;
    EXPECT_EQ(run.out, c.line);
  }
}

// The line shows what the item reads back after the write where it differs
// from the value written (without --save: the setting as stored, which the
// tool says was left as it was; a rail: its level until the next boot).
// A save says when it takes effect: the boot programs the DRAM rail from
// its "Setup" word, and nothing from Fast Boot's byte; the load-line
// calibration item stores nothing when asked to save.
TEST(TavrinSetTest, PrintsWhatTheItemReadsBackAndSaysWhenNothingWasSaved) {
  // Expected when the command is given without --save, where the read-back shows the old stored
  // value.
  const std::string kNothingSaved = "tavrin set: nothing was saved: the item's stored setting is as it was\n";
  const std::string kNoBootApplies =
      "tavrin set: saved, but no boot applies this setting: the firmware keeps the value and programs "
      "nothing "
      "from it\n";
  // Expected for a save without --apply: the stored value is new while the rail still holds its
  // old level.
  const std::string kAtNextBoot =
      "tavrin set: saved: the value takes effect at the next boot ('tavrin board reset')\n";
  const std::string kNothingStored =
      "tavrin set: nothing was stored: the item keeps no setting for the next boot (--apply programs the "
      "hardware)\n";
  // 1.1V is turned into the item's own steps: (1100 - 1000) / 5 = 20. Saved alone, the rail still
  // reads 40, which is 1000 + 40 * 5 = 1200 mV; with --apply it reads back 20, so neither the
  // read-back nor a note appears. Fast Boot keeps its note even with --apply, because no boot uses
  // the value.
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  } cases[] = {
      {{"set", "Fast Boot", "1", "--save"},
       "10080003  Fast Boot  1 (Auto)  (status 1: success)\n",
       kNoBootApplies},
      {{"set", "Fast Boot", "1", "--save", "--apply"},
       "10080003  Fast Boot  1 (Auto)  (status 1: success)\n",
       kNoBootApplies},
      {{"set", "Fast Boot", "Auto"},
       "10080003  Fast Boot  1 (Auto), reads back 0 (Disabled)  (status 1: success)\n",
       kNothingSaved},
      {{"set", "03020015", "1.1V", "--save"},
       "03020015  DRAM Voltage  20 (1100.00 mV), reads back 40 (1200.00 mV)  (status 1: success)\n",
       kAtNextBoot},
      {{"set", "03020015", "1.1V", "--save", "--apply"},
       "03020015  DRAM Voltage  20 (1100.00 mV)  (status 1: success)\n",
       ""},
      {{"set", "CPU Load-line Calibration", "3", "--save"},
       "0E080020  CPU Load-line Calibration  3 (Level 4)  (status 1: success)\n",
       kNothingStored},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // Both streams are compared whole, so a note that is missing, doubled or sent to the wrong
    // stream fails the case.
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
