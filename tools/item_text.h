// Words for the parts of an item descriptor that the tool prints. Identifiers
// and status codes are named by the host (host/item_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/host_api.h"

namespace tool {

// The kind byte of an ITEM_ID (bits 23..16): "frequency", "voltage", ..., or
// the byte in hex for kinds without a name.
std::string kind_name(ITEM_ID id);

// One word per flag bit that is set, in bit order from the top; bits without
// a name are shown together as one hex number.
std::vector<std::string> flag_words(std::uint32_t flags);

// The lowest raw value: bits 23..0 of the minimum word, a signed 24-bit number.
std::int32_t lowest_value(std::uint32_t minimum);

// A list item whose descriptor carries a label for its values.
bool has_labels(const ITEM_INFO &info);

}  // namespace tool
