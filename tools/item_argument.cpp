/*
 * Finds the catalogue item an operand means: eight hex digits are looked up as an ITEM_ID, so a
 * name spelled that way is not tried as a name.
 */
#include "tools/item_argument.h"

#include "tools/whole_number.h"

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
  return catalogue.position_of(operand);
}

}  // namespace tool
