// tavrin events: the resets the virtual board raised itself (its watchdog
// expiring unfed), as its board directory remembers them.
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "sim/board.h"
#include "sim/state/board_file.h"
#include "tools/board_option.h"
#include "tools/command.h"
#include "tools/option_parser.h"
#include "tools/reset_text.h"

namespace tool {

namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin events [--json] [--board DIR]\n"
    "Print the resets that the virtual board raised itself, oldest first, one a\n"
    "line: the cause and the time of the board's clock in the run it happened in:\n"
    "  watchdog reset at 59.000 s\n"
    "The item library is not loaded and the board directory is not written.\n"
    "\n"
    "Exit status: 0 when the record was printed (an empty one included), 1 when\n"
    "the board cannot be loaded, 2 for a wrong command line.\n"
    "\n"
    "Options:\n"
    "  --json          print one JSON object with the array \"resets\" of\n"
    "                  {cause, time_ms}\n";

void print_resets(std::ostream &out, const std::vector<sim::BoardReset> &resets) {
  if (resets.empty()) {
    out << "No resets recorded.\n";
    return;
  }
  for (const sim::BoardReset &reset : resets) out << reset_text(reset) << '\n';
}

nlohmann::ordered_json resets_json(const std::vector<sim::BoardReset> &resets) {
  // Made an array explicitly, so that an empty record prints as [] and not as null. The ordered
  // type keeps the keys in the order they are inserted.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const sim::BoardReset &reset : resets)
    list.push_back({{"cause", sim::reset_cause_text(reset.cause)}, {"time_ms", reset.time_ms}});
  return {{"resets", list}};
}

int run(std::span<const std::string_view> arguments) {
  bool help = false;
  bool json = false;
  std::string board;
  OptionParser options;
  options.flag(kHelpOption, help);
  options.flag(kJsonOption, json);
  add_board_option(options, board);
  std::vector<std::string_view> operands = options.parse(arguments);
  if (help) {
    std::cout << kHelp << kBoardOptionHelp << kHelpOptionHelp;
    return kExitSuccess;
  }
  if (!operands.empty()) throw UsageError("unexpected argument '" + std::string(operands.front()) + "'");

  const std::vector<sim::BoardReset> resets = sim::load_described_board(board_directory(board)).resets();
  if (json) {
    std::cout << resets_json(resets).dump(2) << '\n';
  } else {
    print_resets(std::cout, resets);
  }
  return kExitSuccess;
}

}  // namespace

// A const object at namespace scope has internal linkage by default; extern makes this the object
// that command.h declares. The run function itself stays private to this file and is reached
// through the pointer.
extern const Command kEventsCommand{"events",
                                    "print the resets the board raised itself, such as its watchdog's", run};

}  // namespace tool
