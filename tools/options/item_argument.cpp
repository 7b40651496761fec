#include "tools/options/item_argument.h"

#include <string>
#include <vector>

#include "tools/text/name_match.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace {

constexpr std::size_t kIdDigits = 8;

}  // namespace

std::optional<ITEM_ID> parse_item_id(std::string_view operand) {
  remove_hex_prefix(operand);
  if (operand.size() != kIdDigits) return std::nullopt;
  return whole_number<ITEM_ID>(operand, kHexBase);
}

std::size_t find_item(const host::Catalogue &catalogue, std::string_view operand) {
  if (std::optional<ITEM_ID> id = parse_item_id(operand)) return catalogue.position_of(*id);
  std::vector<std::string> names;
  std::vector<std::size_t> same_but_case;
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    const char *name = catalogue.describe(position).name;
    if (name == nullptr) continue;
    if (operand == name) return position;
    if (same_ignoring_case(operand, name)) same_but_case.push_back(position);
    names.emplace_back(name);
  }
  if (same_but_case.size() == 1) return same_but_case.front();
  std::string message = "no item named \"" + std::string(operand) + "\"";
  if (same_but_case.size() > 1) {
    message += ": several differ from it only in letter case";
  } else {
    std::vector<std::string> closest = closest_names(operand, names);
    for (std::size_t i = 0; i < closest.size(); ++i)
      message += (i == 0 ? "; the closest: \"" : ", \"") + closest[i] + "\"";
  }
  throw host::ItemNotFound(message);
}

}  // namespace tool
