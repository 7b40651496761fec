// Group 0x04: fan control.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kFanControlGroup = 0x04;

constexpr Step kFanControlSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kFanControlHeaderSlot, GroupHeader(kFanControlGroup, 23)),
};

}  // namespace

extern const Chain kFanControlChain = ChainOf(kFanControlSteps);
