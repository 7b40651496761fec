// The run as the platform's shell would take it again (CommandLine::words_of).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cli/command_line.h"

namespace {

constexpr cli::CommandHelp kProbeTool{"probe", "a tool to test with", "Usage: probe COMMAND\n",
                                      "Exit status: 0.\n"};

// The run as the command prompt would take it again: plain words, a path's
// backslashes among them, as they are; the others in double quotes, a quote
// inside as \" and the backslashes before a quote or the closing one doubled.
TEST(CommandLineTest, WordsOfARunQuoteWhatTheCommandPromptWouldTakeApart) {
  const cli::CommandLine line(kProbeTool);
  const struct {
    std::vector<const char *> arguments;
    std::string words;
  } cases[] = {
      {{"C:\\tools\\probe.exe"}, "probe"},
      {{"probe", "run", "--board", "C:\\Users\\me\\board", "it's"},
       "probe run --board C:\\Users\\me\\board it's"},
      {{"probe", "run", "Fast Boot"}, "probe run \"Fast Boot\""},
      {{"probe", "run", ""}, "probe run \"\""},
      {{"probe", "run", "say \"hi\""}, "probe run \"say \\\"hi\\\"\""},
      {{"probe", "run", "a\\b c"}, "probe run \"a\\b c\""},
      {{"probe", "run", "a\\\"b"}, "probe run \"a\\\\\\\"b\""},
      {{"probe", "run", "C:\\a b\\"}, "probe run \"C:\\a b\\\\\""},
      {{"probe", "run", "a&b", "x|y", "%PATH%"}, "probe run \"a&b\" \"x|y\" \"%PATH%\""},
  };
  for (const auto &c : cases) EXPECT_EQ(line.words_of(c.arguments), c.words);
}

}  // namespace
