// tavrin set-ratio: one core's turbo ratio, selected, staged and committed
// in one load of the item library.
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/item_text.h"
#include "tools/board/board_session.h"
#include "tools/board/core_ratios.h"
#include "tools/board/save_effect.h"
#include "tools/catalogue/item_text.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/options/board_command_options.h"
#include "tools/options/library_option.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace set_ratio_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin set-ratio CORE RATIO [--apply] [--save] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board and set one core's turbo ratio:\n"
    "select the core, stage the ratio, select all cores and commit. Prints the\n"
    "core, the ratio, what the core reads back when that differs (a ratio\n"
    "saved for the next boot), and the status the commit answered:\n"
    "  P2  55  (status 1: success)\n"
    "  P2  55, reads back 50  (status 1: success)\n"
    "\n"
    "CORE is P0 to P7 for a performance core or E0 to E7 for an efficient core.\n"
    "RATIO is the turbo ratio itself, within the range that 'tavrin list' shows\n"
    "for \"Performance Core Ratio\" or \"Efficient Core Ratio\".\n"
    "\n"
    "Give --apply, --save or both.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when the commit succeeded, 1 when a write did not, the\n"
    "processor has no such core, the ratio is outside its range or the board's\n"
    "state cannot be loaded or saved, 2 for a wrong command line.\n";

struct RatioRequest {
  CoreName core;
  std::int32_t ratio;
};

RatioRequest parse_operands(const std::vector<std::string_view> &operands) {
  if (operands.empty()) throw UsageError("missing the core and the ratio");
  if (operands.size() == 1) throw UsageError("missing the ratio for '" + std::string(operands[0]) + "'");
  if (operands.size() > 2) throw UsageError("unexpected argument '" + std::string(operands[2]) + "'");
  const std::optional<CoreName> core = parse_core_name(operands[0]);
  if (!core) throw UsageError("invalid core '" + std::string(operands[0]) + "': give P0 to P7 or E0 to E7");
  const std::optional<std::uint8_t> ratio = whole_number<std::uint8_t>(operands[1], kDecimalBase);
  if (!ratio) {
    throw UsageError("invalid ratio '" + std::string(operands[1]) + "': give a whole number from 0 to 255");
  }
  return {*core, static_cast<std::int32_t>(*ratio)};
}

// The ratio set and, after a commit that succeeded, what the core reads
// back when that differs (a ratio saved for the next boot): "55, reads back 50".
std::string ratio_text(const host::Catalogue &catalogue, const RatioRequest &request, bool committed) {
  std::string text = std::to_string(request.ratio);
  if (!committed) return text;
  for (const CoreRatio &core : read_core_ratios(catalogue)) {
    if (core.core.kind != request.core.kind || core.core.index != request.core.index) continue;
    if (!core.ratio) return text + ", reads back nothing";
    if (*core.ratio != request.ratio) text += ", reads back " + std::to_string(*core.ratio);
  }
  return text;
}

struct Options {
  BoardCommandOptions common;
  bool apply = false;
  bool save = false;
  std::vector<std::string> operands;

  // Binds the members to the command's options and operands.
  explicit Options(CLI::App &command);
};

int run(const Options &options) {
  const BoardCommandOptions &common = options.common;
  const bool apply = options.apply;
  const bool save = options.save;
  const RatioRequest request = parse_operands(operand_views(options.operands));
  if (!apply && !save) throw UsageError("give --apply, --save or both");

  return on_saved_board(cli::board_directory(common.board), item_library_path(common.library),
                        [&](const host::Catalogue &catalogue) {
                          check_core_ratio(catalogue, request.core, request.ratio);
                          const SaveWatch watch;
                          std::int32_t status = STS_SUCCESS;
                          if (save)
                            status = set_core_ratio(catalogue, request.core, request.ratio, ITEM_REQ_SAVE);
                          if (apply && host::is_success(status)) {
                            status = set_core_ratio(catalogue, request.core, request.ratio, ITEM_REQ_APPLY);
                          }
                          const bool committed = host::is_success(status);
                          std::cout << core_name_text(request.core) << "  "
                                    << ratio_text(catalogue, request, committed) << "  ("
                                    << status_words(status) << ")\n";
                          if (!committed || !save) return committed ? kExitSuccess : kExitFailure;
                          if (std::optional<std::string> note = watch.note(apply))
                            std::cerr << "tavrin set-ratio: " << *note << '\n';
                          return kExitSuccess;
                        });
}

Options::Options(CLI::App &command) {
  command.add_option(kOperands, operands);
  command.add_flag("--apply", apply, "program the processor now (ITEM_REQ_APPLY)");
  command.add_flag(
      "--save", save,
      "store the ratio in the firmware's overclocking settings, which it applies at the next boot "
      "(ITEM_REQ_SAVE); with --apply, the ratio is saved first, then applied");
  common.add_to(command);
}

}  // namespace
}  // namespace set_ratio_command

extern const Command kSetRatioCommand{{"set-ratio", "set one core's turbo ratio, staged and committed",
                                       set_ratio_command::kHelp, set_ratio_command::kExitHelp},
                                      define_command<set_ratio_command::Options, set_ratio_command::run>};

}  // namespace tool
