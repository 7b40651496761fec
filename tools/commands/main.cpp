// tavrin: the item tool. The first argument names a command; the command
// takes the rest.
#include "sim/board/board.h"
#include "sim/trace/output.h"
#include "tools/cli/board_directory.h"
#include "tools/cli/command_line.h"
#include "tools/commands/command.h"

namespace {

using tool::Command;

constexpr const Command *kCommands[] = {
    &tool::kListCommand,   &tool::kGetCommand,      &tool::kSetCommand,    &tool::kSensorsCommand,
    &tool::kRatiosCommand, &tool::kSetRatioCommand, &tool::kEventsCommand, &tool::kBoardCommand,
#ifdef TAVRIN_SERVE
    &tool::kServeCommand,
#endif
};

constexpr std::string_view kDescription =
    "Usage: tavrin COMMAND [OPTIONS]\n"
    "Work with the board's items: settings, tuning values and sensor readings\n"
    "that the item library presents, on the virtual board.\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 when the command succeeded, 1 when it failed, 2 for a wrong\n"
    "command line; each command's help says more.\n"
    "\n"
    "Run 'tavrin COMMAND --help' for the options of a command.\n";

}  // namespace

int main(int argc, char **argv) {
  cli::CommandLine line({"tavrin",
                         "work with the board's items on the virtual board",
                         kDescription,
                         kExitStatus,
                         {cli::kBoardDirectoryHelp, sim::kTraceOptionHelp}});
  // --board before the command's name, which each command takes from here.
  std::string board;
  cli::add_board_option(line.tool(), board);
  for (const Command *command : kCommands) line.add_command(command->help, command->define);
  // The trace options, which every command takes, go before the commands parse the rest.
  std::vector<const char *> arguments(argv, argv + argc);
  sim::name_run(line.words_of(arguments));
  try {
    const sim::TraceScope trace(sim::take_trace_options(arguments));
    return line.run(static_cast<int>(arguments.size()), arguments.data());
  } catch (const std::invalid_argument &error) {
    std::cerr << "tavrin: " << error.what() << "\nTry 'tavrin --help'.\n";
    return cli::kExitUsage;
  } catch (const std::system_error &error) {
    std::cerr << line.name_in(arguments) << ": " << error.what() << '\n';
    return cli::kExitFailure;
  }
}
