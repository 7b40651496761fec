// tavrin events: the board's power events with their causes (its watchdog
// expiring unfed, a warm reset, a power cycle), as its board directory
// remembers them.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "sim/board/board.h"
#include "sim/state/board_file.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/text/reset_text.h"

namespace tool {

namespace events_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin events [--json] [--board DIR]\n"
    "Print the board's power events, oldest first, one a line: the cause (its\n"
    "watchdog expiring unfed, a warm reset or a power cycle from 'tavrin board'\n"
    "or the page's controls), the time of the board's clock, and the command\n"
    "line of the run it happened in:\n"
    "  watchdog reset at 59.000 s, in the run of: tavrin sensors --watch\n"
    "  warm reset at 61.250 s, in the run of: tavrin board reset\n"
    "The item library is not loaded and the board directory is not written.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when the record was printed (an empty one included), 1 when\n"
    "the board cannot be loaded, 2 for a wrong command line.\n";

void print_resets(std::ostream &out, const std::vector<sim::BoardReset> &resets) {
  if (resets.empty()) {
    out << "No resets recorded.\n";
    return;
  }
  for (const sim::BoardReset &reset : resets) out << reset_record_text(reset) << '\n';
}

struct Options {
  bool json = false;
  std::string board;

  // Binds the members to the command's options and operands.
  explicit Options(CLI::App &command);
};

int run(const Options &options) {
  const bool json = options.json;
  const std::vector<sim::BoardReset> resets =
      sim::load_described_board(cli::board_directory(options.board)).resets();
  if (json) {
    std::cout << Json{{"resets", resets_json(resets)}}.dump(2) << '\n';
  } else {
    print_resets(std::cout, resets);
  }
  return kExitSuccess;
}

Options::Options(CLI::App &command) {
  command.add_flag(kJsonOption, json,
                   "print one JSON object with the array \"resets\" of {cause, time_ms, run}");
  cli::add_board_option(command, board);
}

}  // namespace
}  // namespace events_command

extern const Command kEventsCommand{{"events", "print the board's power events with their causes",
                                     events_command::kHelp, events_command::kExitHelp},
                                    define_command<events_command::Options, events_command::run>};

}  // namespace tool
