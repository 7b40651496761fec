/*
 * Translates between a fan's source list as the user sees it and the buffer of entries that the
 * switch item exchanges through its callbacks. On the way in, the option text becomes a fan number
 * and the operands become ids, which are then framed and written; on the way out, the entries are
 * cut at the terminator and turned into names. The item's callbacks are called directly because
 * the list travels in a data buffer beside the plain value.
 */
#include "tools/board/fan_sources.h"

#include "host/item_text.h"
#include "tools/catalogue/item_text.h"
#include "tools/options/item_argument.h"
#include "tools/options/value_error.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace {

constexpr std::uint32_t kEndOfList = 0xFFFFFFFF;
// The item writes up to 16 sources and the terminator.
constexpr std::size_t kListEntries = 17;
// The fans whose banks the switch programs: chassis fans 1 and 2.
constexpr std::uint32_t kFirstSwitchFan = 1;
constexpr std::uint32_t kLastSwitchFan = 2;

// The fan number goes in the value field and the buffer size is given in bytes. The record points
// into the caller's vector, so what a read delivers lands in entries, whose length stays as the
// caller set it.
ITEM_STATUS call(ITEM_ACCESS_FN operation, std::uint32_t fan, std::vector<std::uint32_t> &entries) {
  ITEM_STATUS record{.value = static_cast<std::int32_t>(fan),
                     .data_size = static_cast<std::uint32_t>(entries.size() * kDataEntryBytes),
                     .data = entries.data()};
  operation(&record);
  return record;
}

}  // namespace

void add_fan_option(CLI::App &command, std::string &fan) {
  command
      .add_option("--fan", fan,
                  "for the multi-source switch: the fan number (1 chassis fan 1, 2 chassis fan 2); with set, "
                  "the values are the fan's sources, each an ITEM_ID or a reading's exact name")
      ->type_name("N");
}

std::uint32_t fan_number(std::string_view text) {
  std::string_view digits = text;
  const bool hex = remove_hex_prefix(digits);
  const auto fan = whole_number<std::uint32_t>(digits, hex ? kHexBase : kDecimalBase);
  // "2" and "0x2" both give 2, while 0 and 3 are refused. The read and write functions below do
  // not repeat this check.
  if (fan && *fan >= kFirstSwitchFan && *fan <= kLastSwitchFan) return *fan;
  throw ValueError("invalid fan number '" + std::string(text) + "': the switch drives fans " +
                   std::to_string(kFirstSwitchFan) + " (chassis fan 1) and " +
                   std::to_string(kLastSwitchFan) + " (chassis fan 2)");
}

std::vector<ITEM_ID> source_ids(const host::Catalogue &catalogue,
                                std::span<const std::string_view> operands) {
  std::vector<ITEM_ID> ids;
  for (std::string_view operand : operands) {
    // An operand that parses as an id is taken without looking it up, so an unregistered id gets
    // through here. Order and duplicates are kept.
    if (std::optional<ITEM_ID> id = parse_item_id(operand)) {
      ids.push_back(*id);
    } else {
      ids.push_back(catalogue.describe(find_item(catalogue, operand)).id);
    }
  }
  return ids;
}

ITEM_STATUS write_fan_sources(const host::Catalogue &catalogue, std::size_t position, std::uint32_t fan,
                              const std::vector<ITEM_ID> &sources) {
  // Fan 1 with sources A and B is sent as 1, A, B, terminator; without sources only the fan number
  // and the terminator remain.
  std::vector<std::uint32_t> entries{fan};
  entries.insert(entries.end(), sources.begin(), sources.end());
  entries.push_back(kEndOfList);
  return call(catalogue.callbacks(position).write, fan, entries);
}

ITEM_STATUS read_fan_sources(const host::Catalogue &catalogue, std::size_t position, std::uint32_t fan,
                             std::vector<ITEM_ID> &sources) {
  // Filled with terminators, so entries the item leaves untouched end the list. Unlike in a write,
  // the first entry is already a source.
  std::vector<std::uint32_t> entries(kListEntries, kEndOfList);
  const ITEM_STATUS status = call(catalogue.callbacks(position).read, fan, entries);
  // Cleared before the status check, so a failed read leaves an empty list rather than the
  // caller's old one.
  sources.clear();
  if (!host::is_success(status.status)) return status;
  // Stops at whichever comes first: the buffer's end, the size the item reported or the
  // terminator.
  for (std::size_t i = 0; i < entries.size() && i < status.data_size / kDataEntryBytes; ++i) {
    if (entries[i] == kEndOfList) break;
    sources.push_back(entries[i]);
  }
  return status;
}

std::string source_name(const host::Catalogue &catalogue, ITEM_ID source) {
  try {
    const char *name = catalogue.describe(catalogue.position_of(source)).name;
    // A registered item can lack a name, so the id text serves here as well as for an unknown id.
    return name != nullptr ? name : host::id_text(source);
  } catch (const host::ItemNotFound &) {
    return host::id_text(source);
  }
}

std::string fan_sources_text(const host::Catalogue &catalogue, std::uint32_t fan,
                             const std::vector<ITEM_ID> &sources) {
  std::string text = "fan " + std::to_string(fan) + ":";
  if (sources.empty()) return text + " none";
  for (std::size_t i = 0; i < sources.size(); ++i)
    text += (i == 0 ? " " : ", ") + source_name(catalogue, sources[i]);
  return text;
}

}  // namespace tool
