// What main knows of a command of tavrin: its help, and the function that
// adds its options and operands to its part of the command line and gives
// back what runs once they are parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli/command_help.h"
#include "tools/cli/command_line.h"

namespace tool {

using cli::kExitFailure;
using cli::kExitSuccess;
using cli::UsageError;

constexpr const char *kJsonOption = "--json";

// Where a command takes its operands from the command line.
constexpr const char *kOperands = "operands";

// The operands as the argument helpers take them.
inline std::vector<std::string_view> operand_views(const std::vector<std::string> &operands) {
  return {operands.begin(), operands.end()};
}

struct Command {
  cli::CommandHelp help;
  // Returns the command's run, which returns the exit status.
  std::function<int()> (*define)(CLI::App &command);
};

// The define of a command whose options are an Options, which binds its
// members to the command's options and operands when it is constructed on
// the command, and whose run is run(options) once they are parsed.
template <typename Options, int (*run)(const Options &)>
std::function<int()> define_command(CLI::App &command) {
  auto options = std::make_shared<Options>(command);
  return [options] { return run(*options); };
}

extern const Command kListCommand;
extern const Command kGetCommand;
extern const Command kSetCommand;
extern const Command kSensorsCommand;
extern const Command kRatiosCommand;
extern const Command kSetRatioCommand;
extern const Command kEventsCommand;
extern const Command kBoardCommand;
// Built where the HTTP library is (TAVRIN_SERVE).
extern const Command kServeCommand;

}  // namespace tool
