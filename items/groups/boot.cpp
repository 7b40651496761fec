// Group 0x10: boot options.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kBootGroup = 0x10;

constexpr Step kBootSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kBootHeaderSlot, GroupHeader(kBootGroup, 0)),
};

}  // namespace

extern const Chain kBootChain = ChainOf(kBootSteps);
