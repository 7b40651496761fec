/*
 * Puts an item's kind, flags, value and status into words and decodes the lowest value and the
 * labels that other conversions rely on. Codes and flag bits without a name are shown in
 * hexadecimal and not dropped. labelled_value joins the number with its label and its quantity,
 * and item_line sets a value's text beside the item's id, name and status.
 */
#include "tools/catalogue/item_text.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "host/item_text.h"
#include "tools/catalogue/display_scale.h"

namespace tool {

namespace {

constexpr std::uint8_t kKindList = 0x08;

constexpr std::array<std::pair<std::uint8_t, std::string_view>, 8> kKindNames{{
    {0x01, "frequency"},
    {0x02, "voltage"},
    {0x03, "temperature"},
    {0x04, "fan speed"},
    {0x06, "value"},
    {0x07, "switch"},
    {kKindList, "list"},
    {0x0D, "combined"},
}};

constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kFlagNames{{
    {ITEM_FLAG_READ_ONLY, "read-only"},
    {ITEM_FLAG_MONITOR, "monitor"},
    {ITEM_FLAG_ATTRIBUTE27, "host-attribute"},
    {ITEM_FLAG_HIDDEN, "hidden"},
}};

constexpr std::uint32_t kLowestValueBits = 24;
constexpr std::uint32_t kLowestValueMask = (1u << kLowestValueBits) - 1;
constexpr std::uint32_t kLowestValueSign = 1u << (kLowestValueBits - 1);

constexpr std::string_view kNoName = "-";
constexpr std::string_view kFieldGap = "  ";

}  // namespace

std::string kind_name(ITEM_ID id) {
  std::uint8_t kind = item_kind(id);
  for (const auto &[code, name] : kKindNames) {
    if (code == kind) return std::string(name);
  }
  std::array<char, sizeof "0xFF"> hex{};
  std::snprintf(hex.data(), hex.size(), "0x%02X", static_cast<unsigned>(kind));
  return hex.data();
}

// Takes each named bit out of the flags as its word is added, so what remains is the unnamed bits,
// which share one hexadecimal word at the end.
std::vector<std::string> flag_words(std::uint32_t flags) {
  std::vector<std::string> words;
  for (const auto &[bit, name] : kFlagNames) {
    if ((flags & bit) != 0) {
      words.emplace_back(name);
      flags &= ~bit;
    }
  }
  if (flags != 0) {
    std::array<char, sizeof "0xFFFFFFFF"> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%08X", static_cast<unsigned>(flags));
    words.emplace_back(hex.data());
  }
  return words;
}

// Extends the sign of the low 24 bits to 32 and ignores the scale code above them. For 0xFFFFFF,
// flipping the sign bit gives 0x7FFFFF, and taking away 0x800000 leaves -1; for 5 the two steps
// cancel out and leave 5.
std::int32_t lowest_value(std::uint32_t minimum) {
  std::uint32_t raw = minimum & kLowestValueMask;
  return static_cast<std::int32_t>(raw ^ kLowestValueSign) - static_cast<std::int32_t>(kLowestValueSign);
}

// When this holds, labels may be indexed from 0 to count - 1, though a single entry may still be
// null.
bool has_labels(const ITEM_INFO &info) {
  return item_kind(info.id) == kKindList && info.labels != nullptr && info.count > 0;
}

// Null stands both for a value outside the list and for a value in it without a label.
const char *label_of(const ITEM_INFO &info, std::int32_t value) {
  if (!has_labels(info) || value < 0 || value >= info.count) return nullptr;
  return info.labels[value];
}

std::string labelled_value(const ITEM_INFO &info, std::int32_t value) {
  std::string text = std::to_string(value);
  if (const char *label = label_of(info, value); label != nullptr)
    text.append(" (").append(label).append(")");
  // For a setting that counts in a unit, this gives text such as "40 (1200.00 mV)"; a value with
  // neither label nor quantity stays a bare number.
  if (const auto quantity = value_quantity_text(info, value)) text.append(" (").append(*quantity).append(")");
  return text;
}

std::string status_words(std::int32_t status) {
  return "status " + std::to_string(status) + ": " + host::status_text(status);
}

std::string item_line(const ITEM_INFO &info, std::string_view value, std::int32_t status) {
  std::string line = host::id_text(info.id);
  line.append(kFieldGap).append(info.name != nullptr ? std::string_view(info.name) : kNoName);
  line.append(kFieldGap).append(value);
  line.append(kFieldGap).append("(").append(status_words(status)).append(")");
  return line;
}

}  // namespace tool
