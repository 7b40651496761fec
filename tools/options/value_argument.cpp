#include "tools/options/value_argument.h"

#include <string>

#include "host/item_text.h"
#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_text.h"
#include "tools/cli/name_match.h"
#include "tools/options/value_error.h"
#include "tools/options/value_ranges.h"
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

// "0..255", or "0..160 (1000.00 mV to 1800.00 mV)" for an item with a unit.
std::string range_words(const ITEM_INFO &info, const ValueRange &range) {
  std::string words = std::to_string(range.lowest) + ".." + std::to_string(range.highest);
  const auto lowest = quantity_text(info, range.lowest);
  if (lowest) words += " (" + *lowest + " to " + *quantity_text(info, range.highest) + ")";
  return words;
}

// "not a 32-bit integer, nor one of its values in its unit (1000.00 mV to
// 1800.00 mV in steps of 5.00 mV), nor one of its labels (Disabled, Auto)".
std::string not_a_value_words(const ITEM_INFO &info) {
  std::string words = "not a 32-bit integer";
  if (const auto lowest = quantity_text(info, 0)) {
    words += ", nor one of its values in its unit (" + *lowest + " to " +
             *quantity_text(info, info.count - 1) + " in steps of " +
             raw_quantity_text(info, info.step).value_or(std::to_string(info.step)) + ")";
  }
  if (has_labels(info)) {
    std::string labels;
    for (std::int32_t value = 0; value < info.count; ++value) {
      if (info.labels[value] != nullptr) labels.append(labels.empty() ? "" : ", ").append(info.labels[value]);
    }
    words += ", nor one of its labels (" + labels + ")";
  }
  return words;
}

}  // namespace

std::int32_t value_of(std::string_view operand, const ITEM_INFO &info) {
  const std::optional<std::int32_t> value = parse_value(operand, info);
  if (!value) {
    throw ValueError("invalid value '" + std::string(operand) + "' for " + host::id_text(info.id) + ": " +
                     not_a_value_words(info));
  }
  check_value_range(info, *value);
  return *value;
}

std::optional<std::int32_t> parse_value(std::string_view operand, const ITEM_INFO &info) {
  if (auto value = number(operand)) return value;
  if (auto value = parse_quantity(operand, info)) return value;
  if (!has_labels(info)) return std::nullopt;
  for (std::int32_t value = 0; value < info.count; ++value) {
    if (info.labels[value] != nullptr && cli::same_ignoring_case(operand, info.labels[value])) return value;
  }
  return std::nullopt;
}

void check_value_range(const ITEM_INFO &info, std::int32_t value) {
  const std::optional<ValueRange> range = value_range(info);
  if (!range || (value >= range->lowest && value <= range->highest)) return;
  throw ValueError("value " + std::to_string(value) + " for " +
                   (info.name != nullptr ? std::string(info.name) : host::id_text(info.id)) +
                   " is out of range, " + range_words(info, *range));
}

}  // namespace tool
