// One reference per item of the catalogue, null until the item's step has
// run; written only while the library loads, read-only afterwards.
#pragma once

#include <cstdint>

class C_ITEM;

// Items in the whole catalogue, visible and internal.
constexpr std::uint16_t kCatalogueSize = 137;

using ItemSlot = std::uint16_t;

// The references themselves; every callback reads one, so the lookup is
// inline.
extern C_ITEM *g_itemReferences[kCatalogueSize];

inline C_ITEM *ItemReference(ItemSlot slot) { return g_itemReferences[slot]; }
void StoreItemReference(ItemSlot slot, C_ITEM *item);
