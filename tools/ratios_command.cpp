// tavrin ratios: every core's turbo ratio, performance cores first.
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "tools/board_command_options.h"
#include "tools/board_option.h"
#include "tools/board_session.h"
#include "tools/command.h"
#include "tools/core_ratios.h"
#include "tools/library_option.h"
#include "tools/option_parser.h"
#include "tools/table.h"

namespace tool {

namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin ratios [--json] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board and print the turbo ratio of\n"
    "every core, as its ratio item reads it: the performance cores P0 to P7\n"
    "and the efficient cores E0 to E7, as many as the processor has. A ratio\n"
    "is '-' when its read did not succeed.\n"
    "\n"
    "Exit status: 0 when every read succeeded, 1 when one did not or the\n"
    "board's state cannot be loaded or saved, 2 for a wrong command line.\n"
    "\n"
    "Options:\n"
    "  --json          print one JSON array of {core, ratio} objects\n";

// Stands in for a missing ratio in the table only; the JSON form uses null instead.
constexpr std::string_view kNoRatio = "-";

void print_text(const std::vector<CoreRatio> &ratios) {
  std::vector<TableRow> rows;
  for (const CoreRatio &core : ratios) {
    // A core without a ratio keeps its row, so the table lists the same cores whether or not their
    // reads succeeded.
    rows.push_back(
        {core_name_text(core.core), core.ratio ? std::to_string(*core.ratio) : std::string(kNoRatio)});
  }
  print_table(std::cout, {"core", "ratio"}, rows);
}

void print_json(const std::vector<CoreRatio> &ratios) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CoreRatio &core : ratios) {
    // The library turns a list of pairs that each start with a string into an object, so a core is
    // stored as {"core": "P0", "ratio": 50}, for example. The ordered type keeps core ahead of
    // ratio.
    list.push_back({{"core", core_name_text(core.core)},
                    {"ratio", core.ratio ? nlohmann::ordered_json(*core.ratio) : nlohmann::ordered_json()}});
  }
  std::cout << list.dump(2) << '\n';
}

// Parses the command line, reads the ratios on the loaded board and prints them in the chosen
// form. The callback's result reports whether the ratios were complete.
int run(std::span<const std::string_view> arguments) {
  BoardCommandOptions common;
  bool json = false;
  OptionParser options;
  common.add_to(options);
  options.flag(kJsonOption, json);
  std::vector<std::string_view> operands = options.parse(arguments);
  // This test follows parse because parse is what sets the help flag, and it returns before any
  // board or library path is worked out.
  if (common.help) {
    std::cout << kHelp << kBoardOptionHelp << kLibraryOptionHelp << kHelpOptionHelp;
    return kExitSuccess;
  }
  // The command takes no operands; only the first one is named in the error.
  if (!operands.empty()) throw UsageError("unexpected argument '" + std::string(operands.front()) + "'");

  return on_loaded_board(board_directory(common.board), item_library_path(common.library),
                         [&](const host::Catalogue &catalogue) {
                           // The ratios are read once and kept, so the printed output and the exit
                           // status below rest on the same reads.
                           const std::vector<CoreRatio> ratios = read_core_ratios(catalogue);
                           json ? print_json(ratios) : print_text(ratios);
                           // The check comes after printing, so one missing ratio makes the
                           // command fail without hiding the ratios that were read.
                           for (const CoreRatio &core : ratios) {
                             if (!core.ratio) return kExitFailure;
                           }
                           return kExitSuccess;
                         });
}

}  // namespace

extern const Command kRatiosCommand{"ratios", "print every core's turbo ratio", run};

}  // namespace tool
