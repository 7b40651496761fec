/*
 * Forwards the caller's record to g_constant and returns the same pointer.
 */
#include "bench/virtual_call/entry_point.h"

#include "bench/virtual_call/constant.h"

extern "C" ITEM_STATUS *TAVRIN_STDCALL VirtualCallRead(ITEM_STATUS *record) {
  g_constant->GetItem(record);
  return record;
}
