// Group 0x09: tuning presets.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/groups/tuning_preset_items.h"

namespace {

constexpr std::uint8_t kTuningPresetGroup = 0x09;

// Width in bytes of both settings below.
constexpr std::int32_t kSettingByte = 1;
// The same byte as the performance-core ratio mode of group 0x03.
constexpr std::int32_t kRatioModeOffset = 53;
constexpr std::int32_t kTuningPresetOffset = 0;

// The value is the index into this table: the nullptr entries at 2 and 4 keep Profile at 3 and
// Memory EPP at 5. The length has to match the item's count of 6, and entry 1 names the value
// C_TUNING_PRESET_ITEM reports outside automatic voltage mode.
constexpr const char *TuningPresetLabels[] = {"Auto", "Manual", nullptr, "Profile", nullptr, "Memory EPP"};

// The template arguments after the class are the width and offset its constructor takes.
constexpr Step kTuningPresetSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kTuningPresetHeaderSlot, GroupHeader(kTuningPresetGroup, 1)),
    VisibleItem<C_RATIO_MODE_ITEM, kSettingByte, kRatioModeOffset>(
        kRatioModeSlot,
        {.id = 0x09060001, .name = "Customized ratio setting", .flags = ITEM_FLAG_READ_ONLY, .count = 4}),
    VisibleItem<C_TUNING_PRESET_ITEM, kSettingByte, kTuningPresetOffset>(
        kTuningPresetSlot,
        {.id = 0x09080000, .name = "Dexo Overclocking", .count = 6, .labels = TuningPresetLabels}),
};

}  // namespace

extern const Chain kTuningPresetChain = ChainOf(kTuningPresetSteps);
