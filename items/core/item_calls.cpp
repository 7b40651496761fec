/*
 * Brackets an item's read or write with a preset and a check of the status. The preset has to come
 * first, because the record belongs to the caller and may still hold the status of an earlier
 * call.
 */
#include "items/core/item_calls.h"

#include "items/core/item.h"
#include "items/core/trace.h"

namespace {

void ReportNoAnswer(const C_ITEM *item) {
  ITEM_INFO info;
  item->GetInfo(&info);
  Trace("item %08X set no status\n", info.id);
}

}  // namespace

ITEM_STATUS *CallGetItem(C_ITEM *item, ITEM_STATUS *record) {
  record->status = STS_NOT_SET;
  item->GetItem(record);
  if (record->status == STS_NOT_SET) {
    ReportNoAnswer(item);
  }
  return record;
}

ITEM_STATUS *CallSetItem(C_ITEM *item, ITEM_STATUS *record) {
  record->status = STS_NOT_SET;
  item->SetItem(record);
  if (record->status == STS_NOT_SET) {
    ReportNoAnswer(item);
  }
  return record;
}
