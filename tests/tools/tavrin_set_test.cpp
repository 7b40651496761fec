// tavrin set on the real item library: the status the item answers decides
// the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// The line shows the value that was asked for, not the one the item holds, so 5 is printed
// although the item stays at 64. Hex input comes back in decimal: 0x10 as 16, and 0xFFFFFFFF as
// -1, its 32 bits read as a signed number.
TEST(TavrinSetTest, WritingAConstantIsNotImplementedAndFails) {
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"set", "0x00060001", "5"}, "00060001  Item flag  5  (status 2: not implemented)\n"},
      {{"set", "Item flag", "-7", "--save", "--apply"},
       "00060001  Item flag  -7  (status 2: not implemented)\n"},
      {{"set", "040600A0", "0x10", "--save"}, "040600A0  -  16  (status 2: not implemented)\n"},
      {{"set", "--apply", "New CPU Installed", "0xFFFFFFFF"},
       "00070005  New CPU Installed  -1  (status 2: not implemented)\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    // The command line was valid and the item gave an answer, so the line goes to standard output
    // even though the exit status is 1.
    EXPECT_EQ(run.exit_status, 1) << c.line;
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, "");
  }
}

// 2147483648 is one more than a signed 32-bit integer holds, so the decimal form is refused
// instead of wrapping to a negative number.
TEST(TavrinSetTest, ValueThatIsNoNumberIsAUsageError) {
  const struct {
    std::string value;
    std::string message;
  } cases[] = {
      {"abc", "tavrin set: invalid value 'abc' for 00060001: give a decimal or 0x-hex integer\n"},
      {"2147483648",
       "tavrin set: invalid value '2147483648' for 00060001: give a decimal or 0x-hex integer\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library({"set", "00060001", c.value}));
    EXPECT_EQ(run.exit_status, 2) << c.value;
    EXPECT_EQ(run.err, c.message + "Try 'tavrin set --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
