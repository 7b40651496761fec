#include "tools/options/value_argument.h"

#include <string>

#include "host/item_text.h"
#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_text.h"
#include "tools/options/value_error.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace {

// Hex spells the 32 bits of the word, so 0xFFFFFC19 is -999.
std::optional<std::int32_t> number(std::string_view text) {
  if (remove_hex_prefix(text)) {
    auto bits = whole_number<std::uint32_t>(text, kHexBase);
    if (!bits) return std::nullopt;
    return static_cast<std::int32_t>(*bits);
  }
  return whole_number<std::int32_t>(text, kDecimalBase);
}

}  // namespace

std::optional<std::int32_t> parse_value(std::string_view operand, const ITEM_INFO &info) {
  if (auto value = number(operand)) return value;
  if (auto value = parse_quantity(operand, info)) return value;
  if (!has_labels(info)) return std::nullopt;
  for (std::int32_t value = 0; value < info.count; ++value) {
    if (info.labels[value] != nullptr && operand == info.labels[value]) return value;
  }
  return std::nullopt;
}

void check_value_range(const ITEM_INFO &info, std::int32_t value) {
  if (info.count <= 0 || (value >= 0 && value < info.count)) return;
  std::string range = "0.." + std::to_string(info.count - 1);
  if (const auto lowest = quantity_text(info, 0))
    range += " (" + *lowest + " to " + *quantity_text(info, info.count - 1) + ")";
  throw ValueError("value " + std::to_string(value) + " for " +
                   (info.name != nullptr ? std::string(info.name) : host::id_text(info.id)) +
                   " is out of range, " + range);
}

}  // namespace tool
