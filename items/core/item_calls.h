// The wrappers behind every read and write callback, inline in each
// callback; only an item that set no status leaves it.
#pragma once

#include "contract/host_api.h"
#include "items/core/item.h"

// Traces that the item set no status.
void ReportNoAnswer(const C_ITEM *item);

// Preset the status to STS_NOT_SET, run the item's operation, and return the
// record. An item that set no status is traced and its record returned as it
// left it.
inline ITEM_STATUS *CallItemOperation(C_ITEM *item, void (C_ITEM::*operation)(ITEM_STATUS *),
                                      ITEM_STATUS *record) {
  record->status = STS_NOT_SET;
  (item->*operation)(record);
  if (record->status == STS_NOT_SET) {
    ReportNoAnswer(item);
  }
  return record;
}

inline ITEM_STATUS *CallGetItem(C_ITEM *item, ITEM_STATUS *record) {
  return CallItemOperation(item, &C_ITEM::GetItem, record);
}

inline ITEM_STATUS *CallSetItem(C_ITEM *item, ITEM_STATUS *record) {
  return CallItemOperation(item, &C_ITEM::SetItem, record);
}
