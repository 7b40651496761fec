// What tavrin says about its own command line: help on standard output,
// usage errors on standard error with exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using tool_test::run_tavrin;

// The rows pin only how the help begins and one phrase in it, so the rest of the wording can
// change without touching this test. The newline and two spaces in "\n  get " tie the match to an
// indented line that starts with the command, where a bare "get" could match inside a sentence.
// Two rows put --help after other words: after --json, and after an item with no value, which
// without --help would be a usage error.
TEST(TavrinUsageTest, HelpGoesToStandardOutput) {
  const struct {
    std::vector<std::string> arguments;
    std::string begins;
    std::string mentions;
  } cases[] = {
      {{"--help"}, "Usage: tavrin COMMAND", "list"},
      {{"--help"}, "Usage: tavrin COMMAND", "\n  get "},
      {{"--help"}, "Usage: tavrin COMMAND", "\n  set "},
      {{"list", "--help"}, "Usage: tavrin list", "--library PATH"},
      {{"list", "--json", "--help"}, "Usage: tavrin list", "--json"},
      {{"get", "--help"}, "Usage: tavrin get ID|NAME", "eight hex digits"},
      {{"set", "--help"}, "Usage: tavrin set ID|NAME VALUE", "--save"},
      {{"set", "Item flag", "--help"}, "Usage: tavrin set", "one of its labels"},
      {{"--help"}, "Usage: tavrin COMMAND", "\n  ratios "},
      {{"--help"}, "Usage: tavrin COMMAND", "\n  set-ratio "},
      {{"ratios", "--help"}, "Usage: tavrin ratios", "--json"},
      {{"set-ratio", "--help"}, "Usage: tavrin set-ratio CORE RATIO", "stage the ratio"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.arguments.back();
    // Searching backwards from position 0 can only match at offset 0, so this is a starts-with
    // check; text that begins otherwise gives npos.
    EXPECT_EQ(run.out.rfind(c.begins, 0), 0u) << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST(TavrinUsageTest, VersionIsTheToolsNameAndTheProjectsVersion) {
  auto run = run_tavrin({"--version"});
  EXPECT_EQ(run.exit_status, 0);
  // The version macro has to be a string literal: the compiler joins it to its two neighbours into
  // one string.
  EXPECT_EQ(run.out, "tavrin " TAVRIN_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

// Messages are compared whole, hint line included. The hint names the command once one is
// recognised ('tavrin list --help') and the tool alone before that, as for '--verbose list', where
// the bad option comes first. An unknown command may get no suggestion, one or several:
// 'frobnicate', 'sensor' and 'lst' show the three.
TEST(TavrinUsageTest, WrongCommandLinesAreUsageErrors) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "tavrin: no command given\nTry 'tavrin --help'.\n"},
      {{"frobnicate"}, "tavrin: unknown command 'frobnicate'\nTry 'tavrin --help'.\n"},
      {{"sensor"}, "tavrin: unknown command 'sensor'; did you mean 'sensors'?\nTry 'tavrin --help'.\n"},
      {{"lst"},
       "tavrin: unknown command 'lst'; did you mean 'list' or 'get' or 'set'?\nTry 'tavrin --help'.\n"},
      {{"--verbose", "list"}, "tavrin: unknown option '--verbose'\nTry 'tavrin --help'.\n"},
      {{"list", "--table"}, "tavrin list: unknown option '--table'\nTry 'tavrin list --help'.\n"},
      {{"list", "--library"}, "tavrin list: option '--library' needs a value\nTry 'tavrin list --help'.\n"},
      {{"list", "--json=yes"}, "tavrin list: option '--json' takes no value\nTry 'tavrin list --help'.\n"},
      {{"list", "everything"}, "tavrin list: unexpected argument 'everything'\nTry 'tavrin list --help'.\n"},
      {{"get"}, "tavrin get: missing the item: give its ITEM_ID or name\nTry 'tavrin get --help'.\n"},
      {{"get", "00060001", "00060008"},
       "tavrin get: unexpected argument '00060008'\nTry 'tavrin get --help'.\n"},
      {{"get", "00060001", "--save"}, "tavrin get: unknown option '--save'\nTry 'tavrin get --help'.\n"},
      {{"set"}, "tavrin set: missing the item and the value\nTry 'tavrin set --help'.\n"},
      {{"set", "00060001"}, "tavrin set: missing the value for '00060001'\nTry 'tavrin set --help'.\n"},
      {{"set", "00060001", "1", "2"}, "tavrin set: unexpected argument '2'\nTry 'tavrin set --help'.\n"},
      {{"set", "00060001", "1", "--json"}, "tavrin set: unknown option '--json'\nTry 'tavrin set --help'.\n"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(c.arguments);
    // The message labels a failure here, not the last argument, because the first row has no
    // arguments and back() on an empty vector is undefined.
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
