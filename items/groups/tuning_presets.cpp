// Group 0x09: tuning presets.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kTuningPresetGroup = 0x09;

constexpr Step kTuningPresetSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kTuningPresetHeaderSlot, GroupHeader(kTuningPresetGroup, 1)),
};

}  // namespace

extern const Chain kTuningPresetChain = ChainOf(kTuningPresetSteps);
