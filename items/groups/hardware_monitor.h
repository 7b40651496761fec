// The hardware monitor's readings (group 0x06), by item id: the fan
// sources name the temperatures among them.
#pragma once

#include "contract/item_ids.h"
#include "items/core/item.h"

// The temperatures and fans, which the tools name too, are in contract/item_ids.h.
constexpr ITEM_ID kCoreVoltageId = 0x06020011;
constexpr ITEM_ID kRail12VId = 0x06020061;
constexpr ITEM_ID kRail5VId = 0x06020062;
constexpr ITEM_ID kRail3V3Id = 0x06020063;
constexpr ITEM_ID kDramVoltageId = 0x06020064;
