// Group 0x03: processor overclocking: ratios, voltages, base clock.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kOverclockingGroup = 0x03;

constexpr Step kOverclockingSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kOverclockingHeaderSlot, GroupHeader(kOverclockingGroup, 0)),
};

}  // namespace

extern const Chain kOverclockingChain = ChainOf(kOverclockingSteps);
