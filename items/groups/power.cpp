// Group 0x0B: performance and power management.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kPowerGroup = 0x0B;

constexpr Step kPowerSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kPowerHeaderSlot, GroupHeader(kPowerGroup, 3)),
};

}  // namespace

extern const Chain kPowerChain = ChainOf(kPowerSteps);
