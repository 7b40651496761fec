// tavrin get: one item's value and the status it answered.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_text.h"
#include "tools/board/board_session.h"
#include "tools/board/fan_bank_sources.h"
#include "tools/board/fan_sources.h"
#include "tools/board/item_access.h"
#include "tools/catalogue/item_json.h"
#include "tools/catalogue/item_text.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/options/board_command_options.h"
#include "tools/options/item_argument.h"
#include "tools/options/library_option.h"
#include "tools/options/sub_values.h"

namespace tool {

namespace get_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin get ID|NAME [--json] [--fan N] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board, read one item and print its\n"
    "ITEM_ID, name, value (with its label, for a list item) and the status the\n"
    "item answered, in words next to its code:\n"
    "  00060001  Item flag  64  (status 1: success)\n"
    "The value is '-' when the read did not succeed. A compound item, whose\n"
    "value is a table of sub-values, prints each sub-value by name with its\n"
    "range of values, and --json gives them under \"sub_values\":\n"
    "  030D0012  CPU Core Voltage(Adaptive)  offset=949 (0..1998) target=700 (0..1670) mode=1 (0..1)  "
    "(status 1: success)\n"
    "With --fan N, read the sources of fan N from the multi-source switch and\n"
    "print them by name:\n"
    "  040D002B  BREEZO Multi Source Switch  fan 1: none (the hardware's setting: CPU Package)  (status 1: "
    "success)\n"
    "The switch keeps its lists while the library is loaded; a new run starts\n"
    "empty, and then shows what the fan's bank registers select, which is what\n"
    "drives the fan. With --json, the fan's sources come as {id, name, fan,\n"
    "sources, sources_from, status, status_code}, sources_from \"library\" or\n"
    "\"hardware\".\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when the read succeeded, 1 when it did not, there is no\n"
    "such item or the board's state cannot be loaded or saved, 2 for a wrong\n"
    "command line.\n";

constexpr std::string_view kNoValue = "-";

std::string value_text(const ITEM_INFO &info, const ItemReading &read) {
  if (read.sub_values) return sub_values_text(*read.sub_values);
  return host::is_success(read.status.status) ? labelled_value(info, read.status.value)
                                              : std::string(kNoValue);
}

Json item_json(const ITEM_INFO &info, const ItemReading &read) {
  const bool success = host::is_success(read.status.status);
  Json item;
  add_identity_json(item, info);
  if (read.sub_values) {
    item["sub_values"] = sub_values_json(*read.sub_values, SubValueDetail::full);
  } else {
    item["value"] = value_json(read.status);
    add_quantity_json(item, info, read.status);
  }
  if (const char *label = success ? label_of(info, read.status.value) : nullptr; label != nullptr) {
    item["label"] = label;
  }
  item["status"] = host::status_text(read.status.status);
  item["status_code"] = read.status.status;
  return item;
}

// The fan's list in the switch, else what its bank's registers select.
int print_fan_sources(const host::Catalogue &catalogue, std::size_t position, std::uint32_t fan, bool json) {
  const ITEM_INFO info = catalogue.describe(position);
  std::vector<ITEM_ID> sources;
  const ITEM_STATUS status = read_fan_sources(catalogue, position, fan, sources);
  const bool from_hardware = sources.empty();
  std::vector<std::string> names = hardware_fan_sources(catalogue, fan);
  if (!from_hardware) {
    names.clear();
    for (const ITEM_ID source : sources) names.push_back(source_name(catalogue, source));
  }
  if (json) {
    Json item;
    add_identity_json(item, info);
    item["fan"] = fan;
    item["sources"] = names;
    item["sources_from"] = from_hardware ? "hardware" : "library";
    item["status"] = host::status_text(status.status);
    item["status_code"] = status.status;
    std::cout << item.dump(2) << '\n';
  } else {
    std::string text = fan_sources_text(catalogue, fan, sources);
    if (from_hardware) text += " (the hardware's setting: " + names_text(names) + ")";
    std::cout << item_line(info, text, status.status) << '\n';
  }
  return host::is_success(status.status) ? kExitSuccess : kExitFailure;
}

struct Options {
  BoardCommandOptions common;
  bool json = false;
  std::string fan;
  std::vector<std::string> operands;

  // Binds the members to the command's options and operands.
  explicit Options(CLI::App &command);
};

int run(const Options &options) {
  const BoardCommandOptions &common = options.common;
  const bool json = options.json;
  const std::string &fan = options.fan;
  const std::vector<std::string_view> operands = operand_views(options.operands);
  if (operands.empty()) throw UsageError("missing the item: give its ITEM_ID or name");
  if (operands.size() > 1) throw UsageError("unexpected argument '" + std::string(operands[1]) + "'");

  return on_loaded_board(cli::board_directory(common.board), item_library_path(common.library),
                         [&](const host::Catalogue &catalogue) {
                           std::size_t position = find_item(catalogue, operands.front());
                           ITEM_INFO info = catalogue.describe(position);
                           if (!fan.empty())
                             return print_fan_sources(catalogue, position, fan_number(fan), json);
                           const ItemReading read = read_item(catalogue, position);
                           if (json) {
                             std::cout << item_json(info, read).dump(2) << '\n';
                           } else {
                             std::cout << item_line(info, value_text(info, read), read.status.status) << '\n';
                           }
                           return host::is_success(read.status.status) ? kExitSuccess : kExitFailure;
                         });
}

Options::Options(CLI::App &command) {
  command.add_option(kOperands, operands);
  command.add_flag(kJsonOption, json, "print one JSON object instead of a line");
  add_fan_option(command, fan);
  common.add_to(command);
}

}  // namespace
}  // namespace get_command

extern const Command kGetCommand{{"get",
                                  "print one item's value and the status it answered",
                                  get_command::kHelp,
                                  get_command::kExitHelp,
                                  {kItemOperandHelp}},
                                 define_command<get_command::Options, get_command::run>};

}  // namespace tool
