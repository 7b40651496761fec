// Where each item of the catalogue keeps its reference. Items that work
// through other items reach them by these names.
#pragma once

#include "items/core/item_references.h"

enum CatalogueSlot : ItemSlot {
  // group 0x00: library information
  kLibraryHeaderSlot,
  kItemFlagSlot,
  kItemCapabilitySlot,
  kItemControlSlot,
  kNewCpuInstalledSlot,
  kLibraryConstant0CSlot,
  // group headers
  kOverclockingHeaderSlot,
  // group 0x03: processor overclocking
  kApEfficientCoreCountSlot,
  kOcmrVoltageModeSlot,
  kCpuCoreVoltageAdaptiveSlot,
  kCpuSystemAgentVoltageAdaptiveSlot,
  kCpuL2VoltageAdaptiveSlot,
  kFanControlHeaderSlot,
  kHardwareMonitorHeaderSlot,
  // group 0x06: hardware monitor readings
  kCpuTemperatureSlot,
  kCpuPackageTemperatureSlot,
  kBoardTemperatureSlot,
  kCpuFanSlot,
  kCpuOptFanSlot,
  kChassisFan1Slot,
  kChassisFan2Slot,
  kCoreVoltageSlot,
  kRail12VSlot,
  kRail5VSlot,
  kRail3V3Slot,
  kDramVoltageSlot,
  kTuningPresetHeaderSlot,
  kPowerHeaderSlot,
  kLoadLineHeaderSlot,
  kBootHeaderSlot,
  // group 0x10: boot options
  kEnterBiosSettingSlot,
  kFastBootSlot,
  kBootModeAfterG3Slot,
  kWatchdogHeaderSlot,
  kUsedSlotCount
};

static_assert(kUsedSlotCount <= kCatalogueSize);
