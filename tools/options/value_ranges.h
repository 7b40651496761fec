// The values a writable item takes: the indexes of its labels or of its
// range of values, as its descriptor counts them, or, for an item whose
// descriptor gives no count, what fits the byte in which the library keeps
// or stores its value.
#pragma once

#include <cstdint>
#include <optional>

#include "contract/host_api.h"

namespace tool {

struct ValueRange {
  std::int32_t lowest;
  std::int32_t highest;
};

// Nothing for an item that takes any value word.
std::optional<ValueRange> value_range(const ITEM_INFO &info);

}  // namespace tool
