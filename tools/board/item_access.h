// Reading an item together with the table of sub-values a compound item
// answers with (tools/options/sub_values.h), and writing sub-values by
// name, for the commands and the page alike.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/catalogue.h"
#include "tools/options/sub_values.h"

namespace tool {

struct ItemReading {
  ITEM_STATUS status;
  // The table, when the read succeeded and filled the buffer with one.
  std::optional<std::vector<SubValue>> sub_values;
};

// Reads the item into a buffer with room for any table of sub-values.
ItemReading read_item(const host::Catalogue &catalogue, std::size_t position);

struct SubValueWrite {
  std::vector<SubValueAssignment> assignments;
  ITEM_STATUS status;
};

// Writes the NAME=VALUE operands to the compound item whose table is
// given, as pairs in the order given. Throws ValueError, having written
// nothing, for a name the table lacks or a value outside its range.
SubValueWrite write_sub_values(const host::Catalogue &catalogue, std::size_t position,
                               const std::vector<SubValue> &table, std::span<const std::string_view> operands,
                               std::uint32_t request);

}  // namespace tool
