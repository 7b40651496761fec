// A tiny item library: while it is being loaded it registers two items, and
// each load starts from fresh static state, as the real item library does.
#include "contract/host_api.h"

namespace {

int reads;  // counts reads since this load, so a reload that kept old state shows

void describe_counter(ITEM_INFO *info) {
  *info = {};
  info->id = 0x00060001;
  info->name = "Reads";
}

void describe_switch(ITEM_INFO *info) {
  *info = {};
  info->id = 0x13070000;
  info->name = "Switch";
  info->count = 2;
}

ITEM_STATUS *read_counter(ITEM_STATUS *record) {
  record->value = ++reads;
  record->status = STS_SUCCESS;
  return record;
}

ITEM_STATUS *not_implemented(ITEM_STATUS *record) {
  record->status = STS_NOT_IMPLEMENTED;
  return record;
}

__attribute__((constructor)) void register_items() {
  Register(describe_counter, read_counter, not_implemented);
  Register(describe_switch, not_implemented, not_implemented);
}

}  // namespace
