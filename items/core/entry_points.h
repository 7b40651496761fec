// The host passes no context back, so every item slot has its own describe,
// read and write entry points, bound to that slot's reference.
#pragma once

#include "contract/host_api.h"
#include "items/core/item_references.h"

struct ItemEntryPoints {
  ITEM_DESCRIBE_FN describe;
  ITEM_ACCESS_FN read;
  ITEM_ACCESS_FN write;
};

const ItemEntryPoints &EntryPointsOf(ItemSlot slot);
