// tavrin ratios: every core's turbo ratio, performance cores first.
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/board/board_session.h"
#include "tools/board/core_ratios.h"
#include "tools/catalogue/display_scale.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/options/board_command_options.h"
#include "tools/options/library_option.h"
#include "tools/text/table.h"

namespace tool {

namespace ratios_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin ratios [--json] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board and print the turbo ratio of\n"
    "every core, as its ratio item reads it: the performance cores P0 to P7\n"
    "and the efficient cores E0 to E7, as many as the processor has. A ratio\n"
    "is '-' when its read did not succeed.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when every read succeeded, 1 when one did not or the\n"
    "board's state cannot be loaded or saved, 2 for a wrong command line.\n";

constexpr std::string_view kNoRatio = "-";

void print_text(const std::vector<CoreRatio> &ratios) {
  std::vector<TableRow> rows;
  for (const CoreRatio &core : ratios) {
    rows.push_back(
        {core_name_text(core.core), core.ratio ? std::to_string(*core.ratio) : std::string(kNoRatio)});
  }
  print_table(std::cout, {"core", "ratio"}, rows);
}

void print_json(const std::vector<CoreRatio> &ratios) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CoreRatio &core : ratios) {
    list.push_back({{"core", core_name_text(core.core)},
                    {"ratio", core.ratio ? nlohmann::ordered_json(*core.ratio) : nlohmann::ordered_json()},
                    {"unit", kRatioUnit}});
  }
  std::cout << list.dump(2) << '\n';
}

struct Options {
  BoardCommandOptions common;
  bool json = false;

  // Binds the members to the command's options and operands.
  explicit Options(CLI::App &command);
};

int run(const Options &options) {
  const BoardCommandOptions &common = options.common;
  const bool json = options.json;
  return on_loaded_board(cli::board_directory(common.board), item_library_path(common.library),
                         [&](const host::Catalogue &catalogue) {
                           const std::vector<CoreRatio> ratios = read_core_ratios(catalogue);
                           json ? print_json(ratios) : print_text(ratios);
                           for (const CoreRatio &core : ratios) {
                             if (!core.ratio) return kExitFailure;
                           }
                           return kExitSuccess;
                         });
}

Options::Options(CLI::App &command) {
  command.add_flag(kJsonOption, json, "print one JSON array of {core, ratio, unit} objects");
  common.add_to(command);
}

}  // namespace
}  // namespace ratios_command

extern const Command kRatiosCommand{
    {"ratios", "print every core's turbo ratio", ratios_command::kHelp, ratios_command::kExitHelp},
    define_command<ratios_command::Options, ratios_command::run>};

}  // namespace tool
