// The command-line layer both tools share, on CLI11: a tool of commands,
// each with its own options, help (-h, --help) with an exit-status section,
// --version on the tool, --opt=value, and "--" before operands that look
// like options. Errors go to standard error naming the command
// ("tavrin-flash check: ..."); the exit status is 0 for success, 1 for a
// failure and 2 for a wrong command line. The build asks each tool for its
// manual page and bash completion script with the hidden options
// --generate-man-page and --generate-bash-completion.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli/command_help.h"

namespace cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The command line is wrong; reported with a pointer to the command's --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandLine {
 public:
  // The tool's own help: its name, what it is, its usage, its exit status.
  explicit CommandLine(const CommandHelp &tool);
  CommandLine(const CommandLine &) = delete;
  CommandLine &operator=(const CommandLine &) = delete;

  // A command of the tool: define adds its options and operands and gives
  // back its run, called once they are parsed, which returns the exit
  // status and may throw UsageError or any std::exception.
  using Define = std::function<std::function<int()>(CLI::App &command)>;
  void add_command(const CommandHelp &help, const Define &define);

  // The tool itself, for options given before the command.
  CLI::App &tool() { return app_; }

  // "tavrin get": the tool and the first argument that names one of its
  // commands, or the tool alone, for an error met before the line is parsed.
  std::string name_in(const std::vector<const char *> &arguments) const;

  // The run as a user would type it again: the tool's name, then each
  // argument, in single quotes where a shell would take it apart
  // ("tavrin get 'Fast Boot' --json").
  std::string words_of(const std::vector<const char *> &arguments) const;

  // Parses, runs the command and checks that its output reached standard
  // output; returns the exit status.
  int run(int argc, const char *const *argv);

 private:
  int usage_error(const CLI::App &command, const std::string &message) const;
  std::optional<std::string> leftover(const CLI::App &command) const;
  CLI::App *chosen() const;
  int run_command(const CLI::App &command);

  CLI::App app_;
  CommandHelps helps_;
  std::vector<std::pair<CLI::App *, std::function<int()>>> commands_;
};

// The operand "-" names standard output where a command writes a file.
constexpr std::string_view kStandardOutput = "-";

}  // namespace cli
