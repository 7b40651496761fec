#include "items/core/item_references.h"

C_ITEM *g_itemReferences[kCatalogueSize];

void StoreItemReference(ItemSlot slot, C_ITEM *item) { g_itemReferences[slot] = item; }
