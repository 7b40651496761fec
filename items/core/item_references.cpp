/*
 * Keeps the slot-to-item table, which starts as null pointers because it has static storage.
 */
#include "items/core/item_references.h"

namespace {
C_ITEM *g_itemReferences[kCatalogueSize];
}

C_ITEM *ItemReference(ItemSlot slot) { return g_itemReferences[slot]; }

void StoreItemReference(ItemSlot slot, C_ITEM *item) { g_itemReferences[slot] = item; }
