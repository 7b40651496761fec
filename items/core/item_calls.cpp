#include "items/core/item_calls.h"

#include "items/core/trace.h"

void ReportNoAnswer(const C_ITEM *item) {
  ITEM_INFO info;
  item->GetInfo(&info);
  Trace("item %08X set no status\n", info.id);
}
