// Compound items: an item whose read fills the lent buffer with a table of
// sub-values (seven words each: index, value, flags, default, minimum, step,
// count) ended by 0xFFFFFFFF. The tool recognises such an item by the table
// it answers with and names its sub-values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contract/host_api.h"

namespace tool {

constexpr std::uint32_t kSubValueEnd = 0xFFFFFFFF;
// Between a sub-value's name and its value, in text and in operands.
constexpr char kSubValueAssign = '=';
// Entries lent to a read: room for any table the catalogue answers with.
constexpr std::size_t kItemBufferEntries = 64;

struct SubValue {
  std::uint32_t index;
  std::int32_t value;
  std::int32_t default_value;
  std::int32_t minimum;  // the signed 24-bit lowest raw value
  std::int32_t step;
  std::int32_t count;  // the value is an index 0 .. count - 1 into the raw range
};

// The table in the bytes the item said it filled, or nothing when they are
// not a table of sub-values numbered from 0 and ended by the terminator.
std::optional<std::vector<SubValue>> sub_value_table(std::span<const std::uint32_t> buffer,
                                                     std::uint32_t filled_bytes);

// "offset", "target", "mode" for sub-values 0, 1, 2; the index in decimal for others.
std::string sub_value_name(std::uint32_t index);

// The offset and the target are voltages in millivolts; the mode, and a
// sub-value without a name, have no unit.
std::optional<std::string_view> sub_value_unit(const SubValue &sub);
// The voltage in that unit: minimum + value x step; nothing without a unit,
// nor for a target of 0, which means no target voltage.
std::optional<std::int64_t> sub_value_quantity(const SubValue &sub);

// "offset=949 (0..1998) target=700 (0..1670) mode=1 (0..1)".
std::string sub_values_text(const std::vector<SubValue> &table);

}  // namespace tool
