// The VALUE operand of the commands that write an item.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "contract/host_api.h"

namespace tool {

constexpr std::string_view kValueOperandHelp =
    "VALUE is a decimal integer (negative allowed), a 0x-hex integer of up to 32\n"
    "bits, for an item with a unit a quantity in it (1.05V, 1050mV, 100MHz),\n"
    "or, for a list item, one of its labels; units and labels in any letter case.\n";

// The value word that the operand spells for the item: a number first, else
// the index of the quantity it names in the item's unit, else the position
// of the item's label that it spells, letter case aside. Nothing when it
// is neither, or when the number does not fit in 32 bits.
std::optional<std::int32_t> parse_value(std::string_view operand, const ITEM_INFO &info);

// Throws ValueError, naming the range, for a value outside the item's
// range (value_ranges.h): the indexes of its labels or of its values, 0 to
// count - 1, or what fits the byte that holds an item without a count. An
// item without either takes any value.
void check_value_range(const ITEM_INFO &info, std::int32_t value);

// The value word the operand spells, in the item's range. Throws ValueError
// naming what the item takes (its unit's range and step, its labels, its
// range) when it spells none.
std::int32_t value_of(std::string_view operand, const ITEM_INFO &info);

}  // namespace tool
