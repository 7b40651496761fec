// Group 0x06: hardware monitor readings.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kHardwareMonitorGroup = 0x06;

constexpr Step kHardwareMonitorSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kHardwareMonitorHeaderSlot, GroupHeader(kHardwareMonitorGroup, 3)),
};

}  // namespace

extern const Chain kHardwareMonitorChain = ChainOf(kHardwareMonitorSteps);
