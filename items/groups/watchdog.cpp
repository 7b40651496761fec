// Group 0x11: watchdog.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kWatchdogGroup = 0x11;

constexpr Step kWatchdogSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kWatchdogHeaderSlot, GroupHeader(kWatchdogGroup, 0)),
};

}  // namespace

extern const Chain kWatchdogChain = ChainOf(kWatchdogSteps);
