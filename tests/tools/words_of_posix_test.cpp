// The run as the platform's shell would take it again (CommandLine::words_of).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cli/command_line.h"

namespace {

constexpr cli::CommandHelp kProbeTool{"probe", "a tool to test with", "Usage: probe COMMAND\n",
                                      "Exit status: 0.\n"};

// The run as a shell would take it again: plain words as they are, the
// others in single quotes, a quote inside as '\''.
TEST(CommandLineTest, WordsOfARunQuoteWhatAShellWouldTakeApart) {
  const cli::CommandLine line(kProbeTool);
  const struct {
    std::vector<const char *> arguments;
    std::string words;
  } cases[] = {
      {{"/usr/bin/probe"}, "probe"},
      {{"./probe", "run", "--json"}, "probe run --json"},
      {{"probe", "run", "--library=/a/b-c_d.so", "x:1,y@2%+"}, "probe run --library=/a/b-c_d.so x:1,y@2%+"},
      {{"probe", "run", "Fast Boot"}, "probe run 'Fast Boot'"},
      {{"probe", "run", ""}, "probe run ''"},
      {{"probe", "run", "it's"}, "probe run 'it'\\''s'"},
      {{"probe", "run", "$HOME", "a;b", "*"}, "probe run '$HOME' 'a;b' '*'"},
  };
  for (const auto &c : cases) EXPECT_EQ(line.words_of(c.arguments), c.words);
}

}  // namespace
