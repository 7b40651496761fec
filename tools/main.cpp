// tavrin: the item tool. The first argument names a command; the command
// parses the rest.
#include <algorithm>
#include <array>
#include <exception>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/board_option.h"
#include "tools/command.h"

namespace {

using tool::Command;

constexpr std::array kCommands{
    &tool::kListCommand,   &tool::kGetCommand,      &tool::kSetCommand,    &tool::kSensorsCommand,
    &tool::kRatiosCommand, &tool::kSetRatioCommand, &tool::kEventsCommand,
#ifdef TAVRIN_SERVE
    &tool::kServeCommand,
#endif
};

constexpr std::string_view kProgram = "tavrin";

void print_help() {
  std::cout << "Usage: tavrin COMMAND [OPTIONS]\n"
               "Work with the board's items: settings, tuning values and sensor readings\n"
               "that the item library presents, on the virtual board.\n"
               "\n"
               "Commands:\n";
  // The longest name is found first, so that the summaries start in one column and the padding
  // below cannot go negative.
  std::size_t name_width = 0;
  for (const Command *command : kCommands) name_width = std::max(name_width, command->name.size());
  for (const Command *command : kCommands) {
    std::cout << "  " << command->name << std::string(name_width - command->name.size(), ' ') << "  "
              << command->summary << '\n';
  }
  std::cout << "\n"
            << tool::kBoardDirectoryHelp << "\n"
            << "Run 'tavrin COMMAND --help' for the options of a command.\n";
}

// Compares whole names, so abbreviations are not accepted; null tells main that the command is
// unknown.
const Command *find_command(std::string_view name) {
  for (const Command *command : kCommands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

int usage_error(std::string_view context, const std::string &message, std::string_view help_command) {
  std::cerr << context << ": " << message << "\nTry '" << help_command << " " << tool::kHelpOption << "'.\n";
  return tool::kExitUsage;
}

}  // namespace

int main(int argc, char **argv) {
  // Skips the program name. The views point into argv, which stays in place for the whole run.
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.empty()) return usage_error(kProgram, "no command given", kProgram);
  // Only a help option in first place is handled here; after a command name it goes to that
  // command's own parser.
  if (arguments.front() == tool::kHelpOption) {
    print_help();
    return tool::kExitSuccess;
  }
  const Command *command = find_command(arguments.front());
  if (command == nullptr) {
    // A leading dash changes only the wording of the message; both cases end as usage errors.
    std::string what = arguments.front().starts_with('-') ? "unknown option " : "unknown command ";
    return usage_error(kProgram, what + "'" + std::string(arguments.front()) + "'", kProgram);
  }

  std::string context = std::string(kProgram) + " " + std::string(command->name);
  try {
    int status = command->run(std::span(arguments).subspan(1));
    // Output may still sit in the buffer, where a full disk goes unnoticed. Flushing before the
    // test lets such an error replace the command's status with a failure.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << context << ": cannot write the output\n";
      return tool::kExitFailure;
    }
    return status;
  } catch (const tool::UsageError &error) {
    // Command line mistakes get the hint about help and their own exit status; other exceptions
    // print just their message and count as failures.
    return usage_error(context, error.what(), context);
  } catch (const std::exception &error) {
    std::cerr << context << ": " << error.what() << '\n';
    return tool::kExitFailure;
  }
}
