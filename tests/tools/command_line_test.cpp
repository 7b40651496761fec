// The command-line layer both tools share, on a tool of one command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cli/command_line.h"

namespace {

struct Parsed {
  int exit_status = -1;
  bool ran = false;
  bool json = false;
  std::string library;
  std::vector<std::string> operands;
  std::string out;
  std::string err;
};

constexpr cli::CommandHelp kTool{"probe", "a tool to test with", "Usage: probe COMMAND\n",
                                 "Exit status: 0.\n"};
constexpr cli::CommandHelp kCommand{"run", "the only command", "Usage: probe run [OPTIONS] OPERAND...\n",
                                    "Exit status: 0 when it ran, 2 for a wrong command line.\n"};

Parsed parse(std::vector<std::string> arguments) {
  Parsed parsed;
  cli::CommandLine line(kTool);
  line.add_command(kCommand, [&parsed](CLI::App &command) {
    command.add_flag("--json", parsed.json, "print JSON");
    command.add_option("--library", parsed.library, "the library")->type_name("PATH");
    command.add_option("operands", parsed.operands);
    return [&parsed] {
      parsed.ran = true;
      return cli::kExitSuccess;
    };
  });
  arguments.insert(arguments.begin(), "probe");
  std::vector<const char *> argv;
  for (const std::string &argument : arguments) argv.push_back(argument.c_str());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  parsed.exit_status = line.run(static_cast<int>(argv.size()), argv.data());
  parsed.out = testing::internal::GetCapturedStdout();
  parsed.err = testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(CommandLineTest, SetsFlagsAndValuesAndKeepsOperandsInOrder) {
  using Operands = std::vector<std::string>;
  const struct {
    std::vector<std::string> arguments;
    bool json;
    std::string library;
    Operands operands;
  } cases[] = {
      {{"run"}, false, "", {}},
      {{"run", "--json"}, true, "", {}},
      {{"run", "--library", "a.so", "x"}, false, "a.so", {"x"}},
      {{"run", "x", "--library=b.so", "y", "--json"}, true, "b.so", {"x", "y"}},
      {{"run", "-"}, false, "", {"-"}},
      {{"run", "--", "-h", "x"}, false, "", {"-h", "x"}},
      {{"run", "x", "--", "--json", "-5"}, false, "", {"x", "--json", "-5"}},
      {{"run", "-5", "--json", "-0x10"}, true, "", {"-5", "-0x10"}},
  };
  for (const auto &c : cases) {
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.exit_status, 0) << parsed.err;
    EXPECT_TRUE(parsed.ran);
    EXPECT_EQ(parsed.json, c.json) << c.arguments.size();
    EXPECT_EQ(parsed.library, c.library);
    EXPECT_EQ(parsed.operands, c.operands);
  }
}

TEST(CommandLineTest, RejectsWhatItDoesNotKnowNamingTheCommand) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "probe: no command given\nTry 'probe --help'.\n"},
      {{"walk"}, "probe: unknown command 'walk'\nTry 'probe --help'.\n"},
      {{"--jsn", "run"}, "probe: unknown option '--jsn'\nTry 'probe --help'.\n"},
      {{"run", "--jsn"}, "probe run: unknown option '--jsn'\nTry 'probe run --help'.\n"},
      {{"run", "-j"}, "probe run: unknown option '-j'\nTry 'probe run --help'.\n"},
      {{"run", "--json=1"}, "probe run: option '--json' takes no value\nTry 'probe run --help'.\n"},
      {{"run", "x", "--library"}, "probe run: option '--library' needs a value\nTry 'probe run --help'.\n"},
  };
  for (const auto &c : cases) {
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.exit_status, cli::kExitUsage) << c.message;
    EXPECT_FALSE(parsed.ran);
    EXPECT_EQ(parsed.err, c.message);
  }
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  const struct {
    std::vector<std::string> arguments;
    std::string begins;
    std::string mentions;
  } cases[] = {
      {{"--help"}, "Usage: probe COMMAND\n", "\n  run "},
      {{"-h"}, "Usage: probe COMMAND\n", "\nExit status: 0.\n"},
      {{"run", "--help"}, "Usage: probe run [OPTIONS] OPERAND...\n", "--library PATH"},
      {{"run", "x", "-h"}, "Usage: probe run", "\nExit status: 0 when it ran"},
      {{"--version"}, "probe " TAVRIN_VERSION "\n", "\n"},
  };
  for (const auto &c : cases) {
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.exit_status, 0);
    EXPECT_FALSE(parsed.ran);
    EXPECT_EQ(parsed.out.rfind(c.begins, 0), 0u) << parsed.out;
    EXPECT_NE(parsed.out.find(c.mentions), std::string::npos) << parsed.out;
    EXPECT_EQ(parsed.err, "");
  }
}

TEST(CommandLineTest, TheManualAndTheCompletionComeFromTheOptions) {
  const Parsed page = parse({"--generate-man-page"});
  EXPECT_EQ(page.exit_status, 0);
  for (const char *text :
       {".TH PROBE 1", ".SS run", "\\fB\\-\\-library\\fR \\fIPATH\\fR", "Exit status: 0 when it ran"})
    EXPECT_NE(page.out.find(text), std::string::npos) << text << "\n" << page.out;
  const Parsed completion = parse({"--generate-bash-completion"});
  EXPECT_EQ(completion.exit_status, 0);
  for (const char *text : {"complete -o filenames -F _probe probe", "run) command=$word", "--json --library",
                           "values=\"--library\""})
    EXPECT_NE(completion.out.find(text), std::string::npos) << text << "\n" << completion.out;
}

}  // namespace

namespace {}  // namespace
