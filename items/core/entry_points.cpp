#include "items/core/entry_points.h"

#include <utility>

#include "items/core/item.h"
#include "items/core/item_calls.h"

namespace {

template <ItemSlot Slot>
void TAVRIN_STDCALL Describe(ITEM_INFO *info) {
  ItemReference(Slot)->GetInfo(info);
}

template <ItemSlot Slot>
ITEM_STATUS *TAVRIN_STDCALL Read(ITEM_STATUS *record) {
  return CallGetItem(ItemReference(Slot), record);
}

template <ItemSlot Slot>
ITEM_STATUS *TAVRIN_STDCALL Write(ITEM_STATUS *record) {
  return CallSetItem(ItemReference(Slot), record);
}

template <ItemSlot... Slots>
constexpr ItemEntryPoints kEntryPointTable[] = {{&Describe<Slots>, &Read<Slots>, &Write<Slots>}...};

template <ItemSlot... Slots>
constexpr const ItemEntryPoints *EntryPointTable(std::integer_sequence<ItemSlot, Slots...>) {
  return kEntryPointTable<Slots...>;
}

// Expands to slots 0 to 136, so row n serves slot n and the lookup below is a plain index.
constexpr const ItemEntryPoints *kEntryPoints =
    EntryPointTable(std::make_integer_sequence<ItemSlot, kCatalogueSize>());

}  // namespace

const ItemEntryPoints &EntryPointsOf(ItemSlot slot) { return kEntryPoints[slot]; }
