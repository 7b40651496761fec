// What main knows of a command: its name, a line for the overview, and the
// function that runs it on the arguments after its name.
#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

namespace tool {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kHelpOptionHelp = "  --help          print this help\n";
constexpr std::string_view kJsonOption = "--json";

// The command line is wrong; main reports it with a pointer to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(std::span<const std::string_view> arguments);  // returns the exit status
};

extern const Command kListCommand;
extern const Command kGetCommand;
extern const Command kSetCommand;
extern const Command kSensorsCommand;
extern const Command kRatiosCommand;
extern const Command kSetRatioCommand;
extern const Command kEventsCommand;
// Built where the HTTP library is (TAVRIN_SERVE).
extern const Command kServeCommand;

}  // namespace tool
