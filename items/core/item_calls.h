// The wrappers behind every read and write callback.
#pragma once

#include "contract/host_api.h"

class C_ITEM;

// Preset the status to STS_NOT_SET, run the item's operation, and return the
// record. An item that set no status is traced and its record returned as it
// left it.
ITEM_STATUS *CallGetItem(C_ITEM *item, ITEM_STATUS *record);
ITEM_STATUS *CallSetItem(C_ITEM *item, ITEM_STATUS *record);
