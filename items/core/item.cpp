/*
 * Supplies the answers an item gives when its class overrides nothing: reads and writes report
 * STS_NOT_IMPLEMENTED, so the two constant classes, which override only the read, refuse writes.
 */
#include "items/core/item.h"

void C_ITEM::GetInfo(ITEM_INFO *info) const { *info = info_; }

void C_ITEM::GetItem(ITEM_STATUS *status) { status->status = STS_NOT_IMPLEMENTED; }

void C_ITEM::SetItem(ITEM_STATUS *status) { status->status = STS_NOT_IMPLEMENTED; }

void C_CONSTANT_ITEM::GetItem(ITEM_STATUS *status) {
  status->value = info_.default_value;
  status->status = STS_SUCCESS;
}

void C_FIXED_VALUE_ITEM::GetItem(ITEM_STATUS *status) {
  status->value = fixedValue_;
  status->status = STS_SUCCESS;
}
