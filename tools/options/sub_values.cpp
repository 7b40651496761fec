#include "tools/options/sub_values.h"

#include "tools/options/value_argument.h"
#include "tools/options/value_error.h"

namespace tool {

std::optional<SubValueOperand> sub_value_operand(std::string_view operand) {
  std::size_t assign = operand.find(kSubValueAssign);
  if (assign == std::string_view::npos) return std::nullopt;
  return SubValueOperand{operand.substr(0, assign), operand.substr(assign + 1)};
}

std::vector<SubValueAssignment> sub_value_assignments(std::span<const std::string_view> operands,
                                                      const std::vector<SubValue> &table) {
  std::vector<SubValueAssignment> assignments;
  for (std::string_view operand : operands) {
    std::optional<SubValueOperand> parts = sub_value_operand(operand);
    if (!parts) throw ValueError("'" + std::string(operand) + "' is not NAME=VALUE");
    const SubValue *sub = nullptr;
    for (const SubValue &candidate : table) {
      if (sub_value_name(candidate.index) == parts->name) sub = &candidate;
    }
    if (sub == nullptr) throw ValueError("no sub-value named '" + std::string(parts->name) + "'");
    std::optional<std::int32_t> value = parse_value(parts->value, ITEM_INFO{});
    if (!value) {
      throw ValueError("invalid value '" + std::string(parts->value) + "' for " + std::string(parts->name) +
                       ": not a 32-bit integer");
    }
    if (*value < 0 || *value >= sub->count) {
      throw ValueError("value " + std::to_string(*value) + " for " + std::string(parts->name) +
                       " is out of range, 0.." + std::to_string(sub->count - 1));
    }
    assignments.push_back({sub->index, *value});
  }
  return assignments;
}

std::vector<std::uint32_t> sub_value_pairs(const std::vector<SubValueAssignment> &assignments) {
  std::vector<std::uint32_t> pairs;
  for (const SubValueAssignment &assignment : assignments) {
    pairs.push_back(assignment.index);
    pairs.push_back(static_cast<std::uint32_t>(assignment.value));
  }
  pairs.push_back(kSubValueEnd);
  return pairs;
}

std::string assignments_text(const std::vector<SubValueAssignment> &assignments) {
  std::string text;
  for (const SubValueAssignment &assignment : assignments) {
    if (!text.empty()) text += ' ';
    text += sub_value_name(assignment.index) + kSubValueAssign + std::to_string(assignment.value);
  }
  return text;
}

}  // namespace tool
