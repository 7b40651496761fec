// Group 0x00: what the library tells the host about itself.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"

namespace {

constexpr std::uint8_t kLibraryInfoGroup = 0x00;
// Goes to the item flag as a template argument, so it has to be a compile-time constant; the other
// fixed-value items are given 0.
constexpr std::int32_t kItemFlagValue = 64;

// Each entry pairs a slot with the descriptor of the item kept there, so a slot must not appear
// twice. Only "New CPU Installed" spells out a step and a count here.
constexpr Step kLibraryInfoSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kLibraryHeaderSlot, GroupHeader(kLibraryInfoGroup, 0)),
    VisibleItem<C_FIXED_VALUE_ITEM, kItemFlagValue>(
        kItemFlagSlot, {.id = 0x00060001, .name = "Item flag", .flags = ITEM_FLAG_READ_ONLY}),
    VisibleItem<C_FIXED_VALUE_ITEM, 0>(
        kItemCapabilitySlot, {.id = 0x00060008, .name = "Item capability", .flags = ITEM_FLAG_READ_ONLY}),
    VisibleItem<C_FIXED_VALUE_ITEM, 0>(
        kItemControlSlot, {.id = 0x00060009, .name = "Item control", .flags = ITEM_FLAG_READ_ONLY}),
    VisibleItem<C_FIXED_VALUE_ITEM, 0>(
        kNewCpuInstalledSlot,
        {.id = 0x00070005, .name = "New CPU Installed", .flags = ITEM_FLAG_READ_ONLY, .step = 1, .count = 2}),
    VisibleItem<C_CONSTANT_ITEM>(kLibraryConstant0CSlot, {.id = 0x0006000C, .flags = ITEM_FLAG_READ_ONLY}),
};

}  // namespace

// A const object at namespace scope is local to its file by default; extern lets others link to
// it.
extern const Chain kLibraryInfoChain = ChainOf(kLibraryInfoSteps);
