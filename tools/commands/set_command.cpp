// tavrin set: writes one item and reports the status it answered.
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_text.h"
#include "tools/board/board_session.h"
#include "tools/board/fan_sources.h"
#include "tools/board/item_access.h"
#include "tools/board/save_effect.h"
#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_text.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/options/board_command_options.h"
#include "tools/options/item_argument.h"
#include "tools/options/library_option.h"
#include "tools/options/sub_values.h"
#include "tools/options/value_argument.h"

namespace tool {

namespace set_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin set ID|NAME VALUE [--save] [--apply] [--board DIR] [--library PATH]\n"
    "       tavrin set ID|NAME SUB=VALUE... [--save] [--apply] [--board DIR] [--library PATH]\n"
    "       tavrin set ID|NAME --fan N SOURCE... [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board, write VALUE to one item and\n"
    "print its ITEM_ID, name, the value written (with its label, for a list\n"
    "item) and what it reads back when that differs, and the status the item\n"
    "answered, in words next to its code:\n"
    "  00060001  Item flag  5  (status 2: not implemented)\n"
    "A compound item takes its sub-values by name instead, those not named\n"
    "staying as they are (see 'tavrin get' for their names and ranges):\n"
    "  tavrin set \"CPU Core Voltage(Adaptive)\" offset=949 mode=1\n"
    "  030D0012  CPU Core Voltage(Adaptive)  offset=949 mode=1  (status 1: success)\n"
    "With --fan, write the fan's sources to the multi-source switch and print them:\n"
    "  tavrin set \"BREEZO Multi Source Switch\" --fan 1 CPU \"GPU Temperature\"\n"
    "  040D002B  BREEZO Multi Source Switch  fan 1: CPU, GPU Temperature  (status 1: success)\n"
    "\n"
    "--save stores the value in the item's setting, where the firmware keeps it;\n"
    "without --apply it takes effect at the next boot ('tavrin board reset'), as\n"
    "the tool says, and it says when the firmware's boot applies nothing of what\n"
    "the item saved.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when the write succeeded, 1 when it did not, there is no\n"
    "such item or the board's state cannot be loaded or saved, 2 for a wrong\n"
    "command line, a VALUE that is neither a number nor one of the item's labels\n"
    "included, a VALUE outside the item's range (the indexes of its labels or\n"
    "values, as 'tavrin list' shows them, or what fits the byte that holds an\n"
    "item without a range, 0..255), and a sub-value the item does not\n"
    "have or a value outside its range. Without --save nothing is stored, and\n"
    "the tool says so.\n";

std::uint32_t request_bits(bool save, bool apply) {
  return (save ? ITEM_REQ_SAVE : 0) | (apply ? ITEM_REQ_APPLY : 0);
}

// The value written and, when the item reads back another one after a
// write that succeeded (a setting kept for the next boot, a value the
// hardware rounded), what it reads: "1 (Auto), reads back 0 (Disabled)".
std::string written_value_text(const host::Catalogue &catalogue, std::size_t position, std::int32_t written,
                               bool succeeded) {
  const ITEM_INFO info = catalogue.describe(position);
  std::string text = labelled_value(info, written);
  if (!succeeded) return text;
  const ITEM_STATUS back = catalogue.read(position);
  if (host::is_success(back.status) && back.value != written)
    text += ", reads back " + labelled_value(info, back.value);
  return text;
}

// Said after a write that succeeded: without --save, that nothing was
// saved; with it, when what it saved takes effect.
void report_saving(const SaveWatch &watch, std::uint32_t request) {
  if ((request & ITEM_REQ_SAVE) == 0) {
    std::cerr << "tavrin set: nothing was saved: the item's stored setting is as it was\n";
  } else if (std::optional<std::string> note = watch.note((request & ITEM_REQ_APPLY) != 0)) {
    std::cerr << "tavrin set: " << *note << '\n';
  }
}

// Reads the compound item's table, then writes the named sub-values as pairs.
int set_sub_values(const host::Catalogue &catalogue, std::size_t position,
                   std::span<const std::string_view> operands, std::uint32_t request) {
  ITEM_INFO info = catalogue.describe(position);
  const ItemReading read = read_item(catalogue, position);
  if (!host::is_success(read.status.status)) {
    throw std::runtime_error("cannot read the sub-values of " + host::id_text(info.id) + " (" +
                             status_words(read.status.status) + ")");
  }
  if (!read.sub_values) throw UsageError(host::id_text(info.id) + " has no sub-values");
  const SaveWatch watch;
  const SubValueWrite write = write_sub_values(catalogue, position, *read.sub_values, operands, request);
  std::cout << item_line(info, assignments_text(write.assignments), write.status.status) << '\n';
  if (host::is_success(write.status.status)) report_saving(watch, request);
  return host::is_success(write.status.status) ? kExitSuccess : kExitFailure;
}

int set_fan_sources(const BoardCommandOptions &common, std::uint32_t fan,
                    std::span<const std::string_view> operands) {
  if (operands.size() == 1) throw UsageError("missing the sources of fan " + std::to_string(fan));
  return on_saved_board(cli::board_directory(common.board), item_library_path(common.library),
                        [&](const host::Catalogue &catalogue) {
                          std::size_t position = find_item(catalogue, operands[0]);
                          std::vector<ITEM_ID> sources = source_ids(catalogue, operands.subspan(1));
                          ITEM_STATUS status = write_fan_sources(catalogue, position, fan, sources);
                          std::cout << item_line(catalogue.describe(position),
                                                 fan_sources_text(catalogue, fan, sources), status.status)
                                    << '\n';
                          return host::is_success(status.status) ? kExitSuccess : kExitFailure;
                        });
}

struct Options {
  BoardCommandOptions common;
  bool save = false;
  bool apply = false;
  std::string fan;
  std::vector<std::string> operands;

  // Binds the members to the command's options and operands.
  explicit Options(CLI::App &command);
};

int run(const Options &options) {
  const BoardCommandOptions &common = options.common;
  const bool save = options.save;
  const bool apply = options.apply;
  const std::string &fan = options.fan;
  const std::vector<std::string_view> operands = operand_views(options.operands);
  if (operands.empty()) throw UsageError("missing the item and the value");
  if (!fan.empty()) return set_fan_sources(common, fan_number(fan), operands);
  if (operands.size() == 1) throw UsageError("missing the value for '" + std::string(operands[0]) + "'");
  bool sub_values = sub_value_operand(operands[1]).has_value();
  if (!sub_values && operands.size() > 2)
    throw UsageError("unexpected argument '" + std::string(operands[2]) + "'");

  return on_saved_board(
      cli::board_directory(common.board), item_library_path(common.library),
      [&](const host::Catalogue &catalogue) {
        std::size_t position = find_item(catalogue, operands[0]);
        if (sub_values) {
          return set_sub_values(catalogue, position, std::span(operands).subspan(1),
                                request_bits(save, apply));
        }
        ITEM_INFO info = catalogue.describe(position);
        const std::int32_t value = value_of(operands[1], info);
        const SaveWatch watch;
        ITEM_STATUS status = catalogue.write(position, value, request_bits(save, apply));
        const bool written = host::is_success(status.status);
        std::cout << item_line(info, written_value_text(catalogue, position, value, written), status.status)
                  << '\n';
        if (written) report_saving(watch, request_bits(save, apply));
        return written ? kExitSuccess : kExitFailure;
      });
}

Options::Options(CLI::App &command) {
  command.add_option(kOperands, operands);
  command.add_flag("--save", save, "ask the item to store the value in its setting (ITEM_REQ_SAVE)");
  command.add_flag("--apply", apply, "ask the item to program the hardware now (ITEM_REQ_APPLY)");
  add_fan_option(command, fan);
  common.add_to(command);
}

}  // namespace
}  // namespace set_command

extern const Command kSetCommand{{"set",
                                  "write one item's value and print the status it answered",
                                  set_command::kHelp,
                                  set_command::kExitHelp,
                                  {kItemOperandHelp, kValueOperandHelp}},
                                 define_command<set_command::Options, set_command::run>};

}  // namespace tool
