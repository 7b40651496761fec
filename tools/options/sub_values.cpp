#include "tools/options/sub_values.h"

#include <array>

#include "tools/catalogue/item_text.h"
#include "tools/options/value_argument.h"
#include "tools/options/value_error.h"

namespace tool {

namespace {

// A sub-value's words in the table.
constexpr std::size_t kRowWords = 7;
constexpr std::size_t kIndexWord = 0;
constexpr std::size_t kValueWord = 1;
constexpr std::size_t kDefaultWord = 3;
constexpr std::size_t kMinimumWord = 4;
constexpr std::size_t kStepWord = 5;
constexpr std::size_t kCountWord = 6;

constexpr std::array<std::string_view, 3> kSubValueNames{"offset", "target", "mode"};

constexpr char kAssign = '=';

std::int32_t word(std::span<const std::uint32_t> row, std::size_t index) {
  return static_cast<std::int32_t>(row[index]);
}

std::string range_text(const SubValue &sub) { return "(0.." + std::to_string(sub.count - 1) + ")"; }

}  // namespace

std::optional<std::vector<SubValue>> sub_value_table(std::span<const std::uint32_t> buffer,
                                                     std::uint32_t filled_bytes) {
  if (filled_bytes % kDataEntryBytes != 0 || filled_bytes / kDataEntryBytes > buffer.size())
    return std::nullopt;
  std::span<const std::uint32_t> filled = buffer.first(filled_bytes / kDataEntryBytes);
  if (filled.size() <= kRowWords || filled.size() % kRowWords != 1 || filled.back() != kSubValueEnd)
    return std::nullopt;
  std::vector<SubValue> table;
  for (std::size_t start = 0; start + kRowWords < filled.size(); start += kRowWords) {
    std::span<const std::uint32_t> row = filled.subspan(start, kRowWords);
    if (row[kIndexWord] != table.size()) return std::nullopt;
    table.push_back({row[kIndexWord], word(row, kValueWord), word(row, kDefaultWord),
                     lowest_value(row[kMinimumWord]), word(row, kStepWord), word(row, kCountWord)});
  }
  return table;
}

std::string sub_value_name(std::uint32_t index) {
  return index < kSubValueNames.size() ? std::string(kSubValueNames[index]) : std::to_string(index);
}

std::string sub_values_text(const std::vector<SubValue> &table) {
  std::string text;
  for (const SubValue &sub : table) {
    if (!text.empty()) text += ' ';
    text += sub_value_name(sub.index) + kAssign + std::to_string(sub.value) + ' ' + range_text(sub);
  }
  return text;
}

std::optional<SubValueOperand> sub_value_operand(std::string_view operand) {
  std::size_t assign = operand.find(kAssign);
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
    text += sub_value_name(assignment.index) + kAssign + std::to_string(assignment.value);
  }
  return text;
}

}  // namespace tool
