// What each device of the board takes from the scenario it is built from.
#pragma once

#include "sim/board/scenario.h"
#include "sim/chipset/chipset_settings.h"
#include "sim/firmware/firmware_settings.h"

namespace sim {

ChipsetSettings chipset_settings(const Scenario &scenario);
FirmwareSettings firmware_settings(const Scenario &scenario);

}  // namespace sim
