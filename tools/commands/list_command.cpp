// tavrin list: the whole catalogue, one item per row, with each item's
// current value.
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
#include "tools/board/item_access.h"
#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_json.h"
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
    "labels or the range of values. The flags: read-only (not for the user to\n"
    "change), monitor (a reading), host-attribute (a mark the library hands the\n"
    "management software with the item; it changes nothing in how the item\n"
    "reads or writes).\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when the catalogue was printed, 1 when the board or the\n"
    "item library cannot be loaded, 2 for a wrong command line.\n";

constexpr std::string_view kNothing = "-";
constexpr std::string_view kWordSeparator = ",";

struct Listing {
  ITEM_INFO info;
  ItemReading read;  // as get reads it, a compound item's table included
};

std::vector<Listing> read_catalogue(const host::Catalogue &catalogue) {
  std::vector<Listing> listing;
  for (std::size_t position = 0; position < catalogue.size(); ++position)
    listing.push_back({catalogue.describe(position), read_item(catalogue, position)});
  return listing;
}

std::string joined(const std::vector<std::string> &words, std::string_view separator) {
  if (words.empty()) return std::string(kNothing);
  std::string text = words.front();
  for (auto word = words.begin() + 1; word != words.end(); ++word) text.append(separator).append(*word);
  return text;
}

std::string value_text(const Listing &listing) {
  const auto &[info, read] = listing;
  const ITEM_STATUS &status = read.status;
  if (!host::is_success(status.status)) return host::status_text(status.status);
  if (read.sub_values) return sub_values_text(*read.sub_values);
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

Json item_json(const Listing &listing) {
  const auto &[info, read] = listing;
  Json item;
  add_identity_json(item, info);
  add_description_json(item, info);
  item["status"] = host::status_text(read.status.status);
  if (read.sub_values) {
    item["sub_values"] = sub_values_json(*read.sub_values, SubValueDetail::full);
  } else {
    item["value"] = value_json(read.status);
    add_quantity_json(item, info, read.status);
  }
  add_range_json(item, info);
  return item;
}

void print_listing_json(const std::vector<Listing> &listing) {
  Json items = Json::array();
  for (const Listing &item : listing) items.push_back(item_json(item));
  std::cout << items.dump(2) << '\n';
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

Options::Options(CLI::App &command) {
  command.add_flag(kJsonOption, json, "print one JSON array of objects instead of a table");
  common.add_to(command);
}

}  // namespace
}  // namespace list_command

extern const Command kListCommand{{"list", "print the item catalogue with each item's current value",
                                   list_command::kHelp, list_command::kExitHelp},
                                  define_command<list_command::Options, list_command::run>};

}  // namespace tool
