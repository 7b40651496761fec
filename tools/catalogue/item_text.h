// Words for the parts of an item descriptor and for the status that the tool
// prints, and the one-line form of an item. Identifiers and status codes are
// named by the host (host/item_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contract/host_api.h"

namespace tool {

// The kind byte of an ITEM_ID (bits 23..16).
constexpr std::uint8_t item_kind(ITEM_ID id) { return static_cast<std::uint8_t>(id >> 16); }

// The name of the kind byte: "frequency", "voltage", ..., or the byte in hex
// for kinds without a name.
std::string kind_name(ITEM_ID id);

// A data buffer holds 32-bit entries.
constexpr std::uint32_t kDataEntryBytes = sizeof(std::uint32_t);

// One word per flag bit that is set, in bit order from the top; bits without
// a name are shown together as one hex number. "host-attribute" is the mark
// the library hands the management software with some items; nothing in
// how the item reads or writes depends on it.
std::vector<std::string> flag_words(std::uint32_t flags);

// The lowest raw value: bits 23..0 of the minimum word, a signed 24-bit number.
std::int32_t lowest_value(std::uint32_t minimum);

// A list item whose descriptor carries a label for its values.
bool has_labels(const ITEM_INFO &info);

// The label of the value, or null when the item has no labels or none for it.
const char *label_of(const ITEM_INFO &info, std::int32_t value);

// The value as a decimal number, followed by its label or its quantity in
// parentheses when it has one: "2 (UEFI)", "40 (1200.00 mV)".
std::string labelled_value(const ITEM_INFO &info, std::int32_t value);

// A status code and its words: "status 1: success".
std::string status_words(std::int32_t status);

// One item on one line: ITEM_ID, name ("-" for a nameless item), the value
// text, and the status in parentheses, two spaces apart:
// "00060001  Item flag  64  (status 1: success)".
std::string item_line(const ITEM_INFO &info, std::string_view value, std::int32_t status);

}  // namespace tool
