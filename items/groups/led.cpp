// Group 0x13: the RGB LED switches for the working state (S0) and soft-off
// (S5), kept in "SetupLedData". The group has no header item; its chain
// starts with its first switch.
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/settings/variable_item.h"

namespace {

constexpr std::int32_t kByte = 1;
constexpr std::int32_t kS0SwitchOffset = 3;
constexpr std::int32_t kS5SwitchOffset = 4;

constexpr Step kLedSteps[] = {
    VisibleItem<C_LED_SWITCH_ITEM, kByte, kS0SwitchOffset>(
        kLedS0SwitchSlot,
        {.id = 0x13060040, .name = "RGB LED S0 Switch", .default_value = 1, .step = 1, .count = 2}),
    VisibleItem<C_LED_SWITCH_ITEM, kByte, kS5SwitchOffset>(
        kLedS5SwitchSlot,
        {.id = 0x13060044, .name = "RGB LED S5 Switch", .default_value = 1, .step = 1, .count = 2}),
};

}  // namespace

extern const Chain kLedChain = ChainOf(kLedSteps);
