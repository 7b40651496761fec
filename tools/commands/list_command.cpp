// tavrin list: the whole catalogue, one item per row, with each item's
// current value.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_text.h"
#include "tools/board/board_session.h"
#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_text.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/options/board_command_options.h"
#include "tools/options/library_option.h"
#include "tools/options/sub_values.h"
#include "tools/text/table.h"

namespace tool {

namespace list_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin list [--json] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board and print its catalogue in\n"
    "registration order: ITEM_ID, name, kind, flags, current value, and the\n"
    "labels or the range of values.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when the catalogue was printed, 1 when the board or the\n"
    "item library cannot be loaded, 2 for a wrong command line.\n";

constexpr std::string_view kNothing = "-";
constexpr std::string_view kWordSeparator = ",";

struct Listing {
  ITEM_INFO info;
  ITEM_STATUS status;
  std::optional<std::vector<SubValue>> sub_values;  // a compound item's
};

// Each item read as get reads it, with a buffer for a compound item's table.
std::vector<Listing> read_catalogue(const host::Catalogue &catalogue) {
  std::vector<Listing> listing;
  std::vector<std::uint32_t> buffer(kItemBufferEntries);
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    const ITEM_STATUS status = catalogue.read(position, buffer);
    listing.push_back(
        {catalogue.describe(position), status,
         host::is_success(status.status) ? sub_value_table(buffer, status.data_size) : std::nullopt});
  }
  return listing;
}

std::string joined(const std::vector<std::string> &words, std::string_view separator) {
  if (words.empty()) return std::string(kNothing);
  std::string text = words.front();
  for (auto word = words.begin() + 1; word != words.end(); ++word) text.append(separator).append(*word);
  return text;
}

std::string value_text(const Listing &listing) {
  const auto &[info, status, sub_values] = listing;
  if (!host::is_success(status.status)) return host::status_text(status.status);
  if (sub_values) return sub_values_text(*sub_values);
  std::string text = std::to_string(status.value);
  if (const auto quantity = value_quantity_text(info, status.value))
    text.append(" (").append(*quantity).append(")");
  return text;
}

void print_listing_table(const std::vector<Listing> &listing) {
  std::vector<TableRow> rows;
  for (const Listing &item : listing) {
    const ITEM_INFO &info = item.info;
    rows.push_back({host::id_text(info.id), info.name != nullptr ? info.name : std::string(kNothing),
                    kind_name(info.id), joined(flag_words(info.flags), kWordSeparator), value_text(item),
                    values_text(info)});
  }
  print_table(std::cout, {"ITEM_ID", "NAME", "KIND", "FLAGS", "VALUE", "RANGE"}, rows);
}

nlohmann::ordered_json item_json(const ITEM_INFO &info, const ITEM_STATUS &status) {
  nlohmann::ordered_json item{
      {"id", host::id_text(info.id)},
      {"name", info.name != nullptr ? nlohmann::ordered_json(info.name) : nlohmann::ordered_json()},
      {"kind", kind_name(info.id)},
      {"flags", flag_words(info.flags)},
      {"status", host::status_text(status.status)},
      {"value",
       host::is_success(status.status) ? nlohmann::ordered_json(status.value) : nlohmann::ordered_json()},
  };
  if (has_labels(info)) {
    nlohmann::ordered_json labels = nlohmann::ordered_json::array();
    for (std::int32_t value = 0; value < info.count; ++value) {
      labels.push_back(info.labels[value] != nullptr ? nlohmann::ordered_json(info.labels[value])
                                                     : nlohmann::ordered_json());
    }
    item["labels"] = labels;
  } else if (info.count > 0) {
    item["minimum"] = lowest_value(info.minimum);
    item["step"] = info.step;
    item["count"] = info.count;
  }
  return item;
}

void print_listing_json(const std::vector<Listing> &listing) {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const Listing &item : listing) items.push_back(item_json(item.info, item.status));
  std::cout << items.dump(2) << '\n';
}

struct Options {
  BoardCommandOptions common;
  bool json = false;
};

int run(const Options &options) {
  const BoardCommandOptions &common = options.common;
  const bool json = options.json;
  const std::filesystem::path library = item_library_path(common.library);
  return on_loaded_board(cli::board_directory(common.board), library, [&](const host::Catalogue &catalogue) {
    if (catalogue.size() == 0)
      throw std::runtime_error(library.string() + ": the item library registered no items");
    std::vector<Listing> listing = read_catalogue(catalogue);
    if (json) {
      print_listing_json(listing);
    } else {
      print_listing_table(listing);
    }
    return kExitSuccess;
  });
}

std::function<int()> define(CLI::App &command) {
  auto options = std::make_shared<Options>();
  command.add_flag(kJsonOption, options->json, "print one JSON array of objects instead of a table");
  options->common.add_to(command);
  return [options] { return run(*options); };
}

}  // namespace
}  // namespace list_command

extern const Command kListCommand{{"list", "print the item catalogue with each item's current value",
                                   list_command::kHelp, list_command::kExitHelp},
                                  list_command::define};

}  // namespace tool
