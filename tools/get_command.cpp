// tavrin get: one item's value and the status it answered.
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_text.h"
#include "tools/board_command_options.h"
#include "tools/board_option.h"
#include "tools/board_session.h"
#include "tools/command.h"
#include "tools/fan_sources.h"
#include "tools/item_argument.h"
#include "tools/item_text.h"
#include "tools/library_option.h"
#include "tools/option_parser.h"

namespace tool {

namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin get ID|NAME [--json] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board, read one item and print its\n"
    "ITEM_ID, name, value (with its label, for a list item) and the status the\n"
    "item answered, in words next to its code:\n"
    "  00060001  Item flag  64  (status 1: success)\n"
    "The value is '-' when the read did not succeed. With --fan N, read the\n"
    "sources of fan N from the multi-source switch and print them by name:\n"
    "  040D002B  BREEZO Multi Source Switch  fan 1: none  (status 1: success)\n"
    "The switch keeps its lists while the library is loaded; a new run starts empty.\n"
    "\n";

constexpr std::string_view kExitHelp =
    "\n"
    "Exit status: 0 when the read succeeded, 1 when it did not, there is no\n"
    "such item or the board's state cannot be loaded or saved, 2 for a wrong\n"
    "command line.\n";

constexpr std::string_view kOptionsHelp =
    "\n"
    "Options:\n"
    "  --json          print one JSON object instead of a line\n";

constexpr std::string_view kNoValue = "-";

std::string value_text(const ITEM_INFO &info, const ITEM_STATUS &status) {
  return host::is_success(status.status) ? labelled_value(info, status.value) : std::string(kNoValue);
}

nlohmann::ordered_json item_json(const ITEM_INFO &info, const ITEM_STATUS &status) {
  bool success = host::is_success(status.status);
  nlohmann::ordered_json item{
      {"id", host::id_text(info.id)},
      {"name", info.name != nullptr ? nlohmann::ordered_json(info.name) : nlohmann::ordered_json()},
      {"value", success ? nlohmann::ordered_json(status.value) : nlohmann::ordered_json()},
  };
  if (const char *label = success ? label_of(info, status.value) : nullptr; label != nullptr) {
    item["label"] = label;
  }
  item["status"] = host::status_text(status.status);
  item["status_code"] = status.status;
  return item;
}

int run(std::span<const std::string_view> arguments) {
  BoardCommandOptions common;
  bool json = false;
  OptionParser options;
  common.add_to(options);
  options.flag(kJsonOption, json);
  std::string fan;
  options.value(kFanOption, fan);
  std::vector<std::string_view> operands = options.parse(arguments);
  if (common.help) {
    std::cout << kHelp << kItemOperandHelp << kExitHelp << kOptionsHelp << kFanOptionHelp << kBoardOptionHelp
              << kLibraryOptionHelp << kHelpOptionHelp;
    return kExitSuccess;
  }
  if (operands.empty()) throw UsageError("missing the item: give its ITEM_ID or name");
  if (operands.size() > 1) throw UsageError("unexpected argument '" + std::string(operands[1]) + "'");

  return on_loaded_board(
      board_directory(common.board), item_library_path(common.library),
      [&](const host::Catalogue &catalogue) {
        std::size_t position = find_item(catalogue, operands.front());
        ITEM_INFO info = catalogue.describe(position);
        ITEM_STATUS status = catalogue.read(position);
        if (!fan.empty()) {
          std::vector<ITEM_ID> sources;
          status = read_fan_sources(catalogue, position, fan_number(fan), sources);
          std::cout << item_line(info, fan_sources_text(catalogue, fan_number(fan), sources), status.status)
                    << '\n';
        } else if (json) {
          std::cout << item_json(info, status).dump(2) << '\n';
        } else {
          std::cout << item_line(info, value_text(info, status), status.status) << '\n';
        }
        return host::is_success(status.status) ? kExitSuccess : kExitFailure;
      });
}

}  // namespace

// A const at namespace scope has internal linkage by default; extern makes this one visible to
// other source files.
extern const Command kGetCommand{"get", "print one item's value and the status it answered", run};

}  // namespace tool
