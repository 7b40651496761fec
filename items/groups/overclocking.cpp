// Group 0x03: processor overclocking: ratios, voltages, base clock.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/adaptive_voltage_items.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/settings/variable_item.h"

namespace {

constexpr std::uint8_t kOverclockingGroup = 0x03;

constexpr std::int32_t kByteField = 1;
constexpr std::int32_t kEfficientCoreCountOffset = 1;
constexpr std::int32_t kVoltageModeOffset = 279;

constexpr ITEM_INFO AdaptiveVoltage(ITEM_ID id, const char *name) {
  return {.id = id, .name = name, .flags = ITEM_FLAG_ATTRIBUTE27};
}

constexpr Step kOverclockingSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kOverclockingHeaderSlot, GroupHeader(kOverclockingGroup, 0)),
    InternalItem<C_OCMR_AP_ITEM, kByteField, kEfficientCoreCountOffset>(kApEfficientCoreCountSlot,
                                                                        0x0300FF21),
    InternalItem<C_OCMR_ITEM, kByteField, kVoltageModeOffset>(kOcmrVoltageModeSlot, 0x03FF0090),
    VisibleItem<C_GROUP3_CPU_INTERNAL_VOLTAGE>(kCpuCoreVoltageAdaptiveSlot,
                                               AdaptiveVoltage(0x030D0012, "CPU Core Voltage(Adaptive)")),
    VisibleItem<C_GROUP3_CPU_INTERNAL_VOLTAGE>(
        kCpuSystemAgentVoltageAdaptiveSlot,
        AdaptiveVoltage(0x030D0022, "CPU System Agent Voltage(Adaptive)")),
    VisibleItem<C_GROUP3_CPU_INTERNAL_VOLTAGE>(kCpuL2VoltageAdaptiveSlot,
                                               AdaptiveVoltage(0x030D0023, "CPU L2 Voltage(Adaptive)")),
};

}  // namespace

extern const Chain kOverclockingChain = ChainOf(kOverclockingSteps);
