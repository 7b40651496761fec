// The ITEM_IDs that programs beside the item library name: the hardware
// monitor's readings that can drive a fan, the fans' speed readings, and
// the multi-source switch that keeps which readings drive each fan. The
// library registers these items; the tools look them up by them.
#pragma once

#include "contract/host_api.h"

constexpr ITEM_ID kCpuTemperatureId = 0x06030012;
constexpr ITEM_ID kBoardTemperatureId = 0x06030014;
constexpr ITEM_ID kCpuPackageTemperatureId = 0x06030015;
constexpr ITEM_ID kChipsetTemperatureId = 0x06030030;
constexpr ITEM_ID kRegulatorTemperatureId = 0x06030038;
constexpr ITEM_ID kGpuTemperatureId = 0x0406002C;

constexpr ITEM_ID kCpuFanId = 0x06040013;
constexpr ITEM_ID kCpuOptFanId = 0x06040023;
constexpr ITEM_ID kChassisFan1Id = 0x06040073;
constexpr ITEM_ID kChassisFan2Id = 0x06040083;

constexpr ITEM_ID kMultiSourceSwitchId = 0x040D002B;
