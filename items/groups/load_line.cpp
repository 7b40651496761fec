// Group 0x0E: load-line calibration.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/groups/load_line_item.h"

namespace {

constexpr std::uint8_t kLoadLineGroup = 0x0E;

// Width in bytes of both stored settings.
constexpr std::int32_t kSettingByte = 1;
constexpr std::int32_t kCpuLoadLineOffset = 1109;
constexpr std::int32_t kGraphicsLoadLineOffset = 1122;
// Passed to C_LOADLINE_ITEM so that a stored 5 is loaded as level 4, the entry labelled "Level 5".
constexpr std::int32_t kStoredAsLevelPlusOne = 1;

// Indexed by level, so level 0 is "Level 1"; both items share the array and give its length, 7, as
// count.
constexpr const char *LoadLineLabels[] = {"Level 1", "Level 2", "Level 3", "Level 4",
                                          "Level 5", "Level 6", "Level 7"};

template <std::int32_t Offset>
constexpr Step LoadLineItem(ItemSlot slot, const ITEM_INFO &descriptor) {
  // The two items differ in offset, slot and descriptor alone, so name, GUID, width and encoding
  // are fixed here.
  return VisibleItem<C_LOADLINE_ITEM, kSettingByte, Offset, kOverclockingSettingsName,
                     &kOverclockingSettingsGuid, kStoredAsLevelPlusOne>(slot, descriptor);
}

constexpr Step kLoadLineSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kLoadLineHeaderSlot, GroupHeader(kLoadLineGroup, 3)),
    LoadLineItem<kCpuLoadLineOffset>(
        kCpuLoadLineSlot,
        {.id = kCpuLoadLineId, .name = "CPU Load-line Calibration", .count = 7, .labels = LoadLineLabels}),
    LoadLineItem<kGraphicsLoadLineOffset>(kGraphicsLoadLineSlot,
                                          {.id = kGraphicsLoadLineId,
                                           .name = "CPU Graphics Load-line Calibration",
                                           .count = 7,
                                           .labels = LoadLineLabels}),
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern lets other sources
// link to the chain.
extern const Chain kLoadLineChain = ChainOf(kLoadLineSteps);
