// tavrin get: one item's value and the status it answered.
#include <nlohmann/json.hpp>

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

using SubValues = std::optional<std::vector<SubValue>>;

std::string value_text(const ITEM_INFO &info, const ITEM_STATUS &status, const SubValues &sub_values) {
  if (sub_values) return sub_values_text(*sub_values);
  return host::is_success(status.status) ? labelled_value(info, status.value) : std::string(kNoValue);
}

nlohmann::ordered_json sub_values_json(const std::vector<SubValue> &table) {
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  for (const SubValue &sub : table) {
    values.push_back({{"name", sub_value_name(sub.index)},
                      {"index", sub.index},
                      {"value", sub.value},
                      {"default", sub.default_value},
                      {"minimum", sub.minimum},
                      {"step", sub.step},
                      {"count", sub.count}});
  }
  return values;
}

nlohmann::ordered_json item_json(const ITEM_INFO &info, const ITEM_STATUS &status,
                                 const SubValues &sub_values) {
  bool success = host::is_success(status.status);
  nlohmann::ordered_json item{
      {"id", host::id_text(info.id)},
      {"name", info.name != nullptr ? nlohmann::ordered_json(info.name) : nlohmann::ordered_json()},
  };
  if (sub_values) {
    item["sub_values"] = sub_values_json(*sub_values);
  } else {
    item["value"] = success ? nlohmann::ordered_json(status.value) : nlohmann::ordered_json();
  }
  if (const char *label = success ? label_of(info, status.value) : nullptr; label != nullptr) {
    item["label"] = label;
  }
  item["status"] = host::status_text(status.status);
  item["status_code"] = status.status;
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
    const nlohmann::ordered_json item{
        {"id", host::id_text(info.id)},
        {"name", info.name != nullptr ? nlohmann::ordered_json(info.name) : nlohmann::ordered_json()},
        {"fan", fan},
        {"sources", names},
        {"sources_from", from_hardware ? "hardware" : "library"},
        {"status", host::status_text(status.status)},
        {"status_code", status.status}};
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
};

int run(const Options &options) {
  const BoardCommandOptions &common = options.common;
  const bool json = options.json;
  const std::string &fan = options.fan;
  const std::vector<std::string_view> operands = operand_views(options.operands);
  if (operands.empty()) throw UsageError("missing the item: give its ITEM_ID or name");
  if (operands.size() > 1) throw UsageError("unexpected argument '" + std::string(operands[1]) + "'");

  return on_loaded_board(
      cli::board_directory(common.board), item_library_path(common.library),
      [&](const host::Catalogue &catalogue) {
        std::size_t position = find_item(catalogue, operands.front());
        ITEM_INFO info = catalogue.describe(position);
        if (!fan.empty()) return print_fan_sources(catalogue, position, fan_number(fan), json);
        std::vector<std::uint32_t> buffer(kItemBufferEntries);
        ITEM_STATUS status = catalogue.read(position, buffer);
        SubValues sub_values =
            host::is_success(status.status) ? sub_value_table(buffer, status.data_size) : std::nullopt;
        if (json) {
          std::cout << item_json(info, status, sub_values).dump(2) << '\n';
        } else {
          std::cout << item_line(info, value_text(info, status, sub_values), status.status) << '\n';
        }
        return host::is_success(status.status) ? kExitSuccess : kExitFailure;
      });
}

std::function<int()> define(CLI::App &command) {
  auto options = std::make_shared<Options>();
  command.add_option(kOperands, options->operands);
  command.add_flag(kJsonOption, options->json, "print one JSON object instead of a line");
  add_fan_option(command, options->fan);
  options->common.add_to(command);
  return [options] { return run(*options); };
}

}  // namespace
}  // namespace get_command

extern const Command kGetCommand{{"get",
                                  "print one item's value and the status it answered",
                                  get_command::kHelp,
                                  get_command::kExitHelp,
                                  {kItemOperandHelp}},
                                 get_command::define};

}  // namespace tool
