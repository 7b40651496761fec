// Group 0x04: fan control.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/fan_mode_items.h"
#include "items/groups/fan_source_items.h"
#include "items/groups/item_slots.h"
#include "items/settings/variable_item.h"

namespace {

constexpr std::uint8_t kFanControlGroup = 0x04;

// Each fan's control mode is byte 0 of its 24-byte block in the fan setup variable.
constexpr std::int32_t kFanSetupByte = 1;
// Block n starts at n * 24, so the third fan, AUX1, sits at 2 * 24 = 48. The PWM-DC items read the
// same control bytes through their own table of setup offsets (0, 24 and 48), so a change of
// layout has to reach both places.
constexpr std::int32_t kCpuFanControlOffset = 0;
constexpr std::int32_t kSysFanControlOffset = 24;
constexpr std::int32_t kAux1FanControlOffset = 48;

// Designated initializers leave every descriptor member not named here at its default. The names
// must follow the declaration order of ITEM_INFO, or the code does not compile.
constexpr ITEM_INFO FanControl(ITEM_ID id, const char *name) {
  return {.id = id, .name = name, .step = 1, .count = 2};
}

// Unlike FanControl, this sets no step or count, so both keep the defaults of ITEM_INFO.
constexpr ITEM_INFO Attribute27(ITEM_ID id, const char *name) {
  return {.id = id, .name = name, .flags = ITEM_FLAG_ATTRIBUTE27};
}

// One index moves slot and id together: SourceList<5> takes the first slot + 5 and the first id +
// 5. The uses below run from 0 to 15, so sixteen consecutive slots and ids belong to these lists.
template <std::uint8_t Fan>
constexpr Step SourceList() {
  return InternalItem<C_FAN_SOURCE_LIST>(kFanSourceListFirstSlot + Fan, kFirstFanSourceListId + Fan);
}

// The PWM-DC items and low-speed switches are given named ids because their class looks its fan up
// by that id at run time. One added here also needs a row in the matching table, or a PWM-DC item
// reports 2 and a switch reports STS_NOT_SUPPORT.
constexpr Step kFanControlSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kFanControlHeaderSlot, GroupHeader(kFanControlGroup, 23)),
    VisibleItem<C_FAN_SETUP_ITEM, kFanSetupByte, kCpuFanControlOffset>(kCpuFanControlSlot,
                                                                       FanControl(0x04070010, "CPU Fan")),
    VisibleItem<C_FAN_SETUP_ITEM, kFanSetupByte, kSysFanControlOffset>(kSysFanControlSlot,
                                                                       FanControl(0x04070070, "SYS Fan")),
    VisibleItem<C_FAN_SETUP_ITEM, kFanSetupByte, kAux1FanControlOffset>(kAux1FanControlSlot,
                                                                        FanControl(0x04070060, "AUX1 Fan")),
    VisibleItem<C_FAN_PWM_DC_ITEM>(kCpuFanPwmDcSlot, Attribute27(kCpuFanPwmDcId, "CPU fan PWM-DC")),
    VisibleItem<C_FAN_PWM_DC_ITEM>(kSysFanPwmDcSlot, Attribute27(kSysFanPwmDcId, "SYS fan PWM-DC")),
    VisibleItem<C_FAN_PWM_DC_ITEM>(kAux1FanPwmDcSlot, Attribute27(kAux1FanPwmDcId, "AUX1 fan PWM-DC")),
    VisibleItem<C_FAN_LOW_SPEED_SWITCH>(
        kSysFanLowSpeedSwitchSlot, Attribute27(kSysFanLowSpeedSwitchId, "SYS Fan Low Speed Control Switch")),
    VisibleItem<C_FAN_LOW_SPEED_SWITCH>(
        kAux1FanLowSpeedSwitchSlot,
        Attribute27(kAux1FanLowSpeedSwitchId, "AUX1 Fan Low Speed Control Switch")),
    VisibleItem<C_FAN_MULTI_SOURCE_SWITCH>(kMultiSourceSwitchSlot,
                                           Attribute27(kMultiSourceSwitchId, "BREEZO Multi Source Switch")),
    SourceList<0>(),
    SourceList<1>(),
    SourceList<2>(),
    SourceList<3>(),
    SourceList<4>(),
    SourceList<5>(),
    SourceList<6>(),
    SourceList<7>(),
    SourceList<8>(),
    SourceList<9>(),
    SourceList<10>(),
    SourceList<11>(),
    SourceList<12>(),
    SourceList<13>(),
    SourceList<14>(),
    SourceList<15>(),
    VisibleItem<C_GPU_TEMPERATURE_ITEM>(kGpuTemperatureSlot,
                                        Attribute27(kGpuTemperatureId, "GPU Temperature")),
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern makes the chain
// visible to other source files.
extern const Chain kFanControlChain = ChainOf(kFanControlSteps);
