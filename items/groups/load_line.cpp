// Group 0x0E: load-line calibration.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kLoadLineGroup = 0x0E;

constexpr Step kLoadLineSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kLoadLineHeaderSlot, GroupHeader(kLoadLineGroup, 3)),
};

}  // namespace

extern const Chain kLoadLineChain = ChainOf(kLoadLineSteps);
