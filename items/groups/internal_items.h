// The value of an internal item, as its GetItem answers it: the items of a
// group read the firmware's bytes through them.
#pragma once

#include <cstdint>

#include "items/core/item.h"
#include "items/core/item_references.h"

inline std::int32_t InternalItemValue(ItemSlot slot) {
  ITEM_STATUS record{};
  ItemReference(slot)->GetItem(&record);
  return record.value;
}
