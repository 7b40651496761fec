#include "tools/options/item_argument.h"

#include <string>
#include <vector>

#include "host/item_text.h"
#include "tools/catalogue/item_text.h"
#include "tools/cli/name_match.h"
#include "tools/options/value_error.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace {

constexpr std::size_t kIdDigits = 8;

// "\"CPU Fan\" names 2 items: 04070010 CPU Fan (switch), 06040013 CPU Fan
// (fan speed); give its ITEM_ID".
std::string several_items_message(const host::Catalogue &catalogue, std::string_view operand,
                                  const std::vector<std::size_t> &positions) {
  std::string message =
      "\"" + std::string(operand) + "\" names " + std::to_string(positions.size()) + " items: ";
  std::string_view separator;
  for (const std::size_t position : positions) {
    const ITEM_INFO info = catalogue.describe(position);
    message.append(separator).append(host::id_text(info.id)).append(" ").append(info.name);
    message.append(" (").append(kind_name(info.id)).append(")");
    separator = ", ";
  }
  return message + "; give its ITEM_ID";
}

}  // namespace

std::optional<ITEM_ID> parse_item_id(std::string_view operand) {
  remove_hex_prefix(operand);
  if (operand.size() != kIdDigits) return std::nullopt;
  return whole_number<ITEM_ID>(operand, kHexBase);
}

std::size_t find_item(const host::Catalogue &catalogue, std::string_view operand) {
  if (std::optional<ITEM_ID> id = parse_item_id(operand)) return catalogue.position_of(*id);
  std::vector<std::string> names;
  std::vector<std::size_t> exact;
  std::vector<std::size_t> same_but_case;
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    const char *name = catalogue.describe(position).name;
    if (name == nullptr) continue;
    if (operand == name) exact.push_back(position);
    if (cli::same_ignoring_case(operand, name)) same_but_case.push_back(position);
    names.emplace_back(name);
  }
  const std::vector<std::size_t> &named = exact.empty() ? same_but_case : exact;
  if (named.size() == 1) return named.front();
  if (named.size() > 1) throw ValueError(several_items_message(catalogue, operand, named));
  std::string message = "no item named \"" + std::string(operand) + "\"";
  std::vector<std::string> closest = cli::closest_names(operand, names);
  for (std::size_t i = 0; i < closest.size(); ++i)
    message += (i == 0 ? "; the closest: \"" : ", \"") + closest[i] + "\"";
  throw host::ItemNotFound(message);
}

}  // namespace tool
