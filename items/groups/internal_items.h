// The value of an internal item, as its GetItem answers it: the items of a
// group read the firmware's bytes through them. A write made through
// another item tells whether that item answered.
#pragma once

#include <cstdint>

#include "items/core/item.h"
#include "items/core/item_references.h"

inline std::int32_t InternalItemValue(ItemSlot slot) {
  ITEM_STATUS record{};
  ItemReference(slot)->GetItem(&record);
  return record.value;
}

// The item's SetItem with the record's status preset as the host's wrapper
// presets it: false when the item set no status, so the value did not
// reach its store.
inline bool WriteThroughItem(ItemSlot slot, ITEM_STATUS *record) {
  record->status = STS_NOT_SET;
  ItemReference(slot)->SetItem(record);
  return record->status != STS_NOT_SET;
}
