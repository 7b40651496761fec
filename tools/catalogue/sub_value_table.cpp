#include "tools/catalogue/sub_value_table.h"

#include <array>
#include <string_view>

#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_text.h"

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
constexpr std::uint32_t kOffsetIndex = 0;
constexpr std::uint32_t kTargetIndex = 1;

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

std::optional<std::string_view> sub_value_unit(const SubValue &sub) {
  if (sub.index == kOffsetIndex || sub.index == kTargetIndex) return kMillivoltUnit;
  return std::nullopt;
}

std::optional<std::int64_t> sub_value_quantity(const SubValue &sub) {
  if (!sub_value_unit(sub) || (sub.index == kTargetIndex && sub.value == 0)) return std::nullopt;
  return std::int64_t{sub.minimum} + std::int64_t{sub.value} * sub.step;
}

std::string sub_value_name(std::uint32_t index) {
  return index < kSubValueNames.size() ? std::string(kSubValueNames[index]) : std::to_string(index);
}

std::string sub_values_text(const std::vector<SubValue> &table) {
  std::string text;
  for (const SubValue &sub : table) {
    if (!text.empty()) text += ' ';
    text += sub_value_name(sub.index) + kSubValueAssign + std::to_string(sub.value) + ' ' + range_text(sub);
  }
  return text;
}

}  // namespace tool
