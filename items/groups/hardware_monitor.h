// The hardware monitor's readings (group 0x06), by item id: the fan
// sources name the temperatures among them.
#pragma once

#include "items/core/item.h"

constexpr ITEM_ID kCpuTemperatureId = 0x06030012;
constexpr ITEM_ID kCpuPackageTemperatureId = 0x06030015;
constexpr ITEM_ID kBoardTemperatureId = 0x06030014;
constexpr ITEM_ID kCpuFanId = 0x06040013;
constexpr ITEM_ID kCpuOptFanId = 0x06040023;
constexpr ITEM_ID kChassisFan1Id = 0x06040073;
constexpr ITEM_ID kChassisFan2Id = 0x06040083;
constexpr ITEM_ID kCoreVoltageId = 0x06020011;
constexpr ITEM_ID kRail12VId = 0x06020061;
constexpr ITEM_ID kRail5VId = 0x06020062;
constexpr ITEM_ID kRail3V3Id = 0x06020063;
constexpr ITEM_ID kDramVoltageId = 0x06020064;
