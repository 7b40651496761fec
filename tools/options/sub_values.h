// The writes of a compound item: SUB=VALUE operands checked against the
// item's table of sub-values, and the (index, value) pairs, ended by the
// table's terminator, that a write hands the item.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue/sub_value_table.h"

namespace tool {

struct SubValueAssignment {
  std::uint32_t index;
  std::int32_t value;
};

// The NAME=VALUE operand: nothing when it has no '='.
struct SubValueOperand {
  std::string_view name;
  std::string_view value;
};
std::optional<SubValueOperand> sub_value_operand(std::string_view operand);

// The operands as pairs for the table, in the order given; throws
// ValueError for a name the table lacks or a value outside 0 .. count - 1.
std::vector<SubValueAssignment> sub_value_assignments(std::span<const std::string_view> operands,
                                                      const std::vector<SubValue> &table);

// The pair list that a write hands the item, terminator included.
std::vector<std::uint32_t> sub_value_pairs(const std::vector<SubValueAssignment> &assignments);

// "offset=949 mode=1".
std::string assignments_text(const std::vector<SubValueAssignment> &assignments);

}  // namespace tool
