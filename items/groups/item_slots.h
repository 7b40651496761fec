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
  // group 0x03: processor overclocking
  kOverclockingHeaderSlot,
  // group 0x03, internal: the overclocking AP data, one byte each
  kDefaultPerformanceRatio0Slot,  // default ratios of performance cores 0 to 7
  kDefaultPerformanceRatio1Slot,
  kDefaultPerformanceRatio2Slot,
  kDefaultPerformanceRatio3Slot,
  kDefaultPerformanceRatio4Slot,
  kDefaultPerformanceRatio5Slot,
  kDefaultPerformanceRatio6Slot,
  kDefaultPerformanceRatio7Slot,
  kPerformanceCoreCountSlot,
  kEfficientCoreCountSlot,
  kApDataByte10Slot,
  kEfficientMinRatioSlot,
  // group 0x03, internal: the overclocking settings, one byte each
  kPerformanceRatioModeSlot,
  kSavedPerformanceRatio0Slot,  // saved ratios of performance cores 0 to 7
  kSavedPerformanceRatio1Slot,
  kSavedPerformanceRatio2Slot,
  kSavedPerformanceRatio3Slot,
  kSavedPerformanceRatio4Slot,
  kSavedPerformanceRatio5Slot,
  kSavedPerformanceRatio6Slot,
  kSavedPerformanceRatio7Slot,
  kEfficientRatioModeSlot,
  kSavedEfficientRatio0Slot,  // saved ratios of efficient cores 0 to 7
  kSavedEfficientRatio1Slot,
  kSavedEfficientRatio2Slot,
  kSavedEfficientRatio3Slot,
  kSavedEfficientRatio4Slot,
  kSavedEfficientRatio5Slot,
  kSavedEfficientRatio6Slot,
  kSavedEfficientRatio7Slot,
  kSavedGraphicsRatioSlot,
  kVoltageModeSlot,
  kOcSettingsByte347Slot,
  // group 0x03: base clock and ratios
  kBclkFrequencySlot,
  kGraphicsRatioSlot,
  kPerformanceCoreSelectSlot,
  kEfficientCoreSelectSlot,
  kDefaultPerformanceRatioSlot,
  kPerformanceCoreRatioSlot,
  kEfficientCoreRatioSlot,
  kCacheRatioSlot,
  kAvxOffsetSlot,
  // group 0x03: adaptive voltages
  kCpuCoreVoltageAdaptiveSlot,
  kCpuSystemAgentVoltageAdaptiveSlot,
  kCpuL2VoltageAdaptiveSlot,
  // group 0x03: regulator and rail voltages
  kCpuCoreVoltageSlot,
  kDramVoltageRailSlot,
  kCpuInputVoltageSlot,
  kCpuSmallRailSlot,
  kPllTerminationVoltageSlot,
  kPchCoreVoltageSlot,
  kPch105PrimaryVoltageSlot,
  kPch18PrimaryVoltageSlot,
  kCpuGraphicsVoltageSlot,
  // group headers
  kFanControlHeaderSlot,
  // group 0x04: fan control
  kCpuFanControlSlot,
  kSysFanControlSlot,
  kAux1FanControlSlot,
  kCpuFanPwmDcSlot,
  kSysFanPwmDcSlot,
  kAux1FanPwmDcSlot,
  kSysFanLowSpeedSwitchSlot,
  kAux1FanLowSpeedSwitchSlot,
  kMultiSourceSwitchSlot,
  kFanSourceListFirstSlot,  // sixteen lists, one per fan number
  kFanSourceListLastSlot = kFanSourceListFirstSlot + 15,
  kGpuTemperatureSlot,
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
  // group 0x09: tuning presets
  kRatioModeSlot,
  kTuningPresetSlot,
  kPowerHeaderSlot,
  // group 0x0B: performance and power
  kTurboProfileNumberSlot,
  kTurboProfileIsDefaultSlot,
  kSystemPerformanceSlot,
  kTurboProfileSlot,
  kSpeedStepSlot,
  kCpuCStatesSlot,
  kPackageCStateLimitSlot,
  kPcieNativePowerSlot,
  kNativeAspmSlot,
  kPchDmiAspmSlot,
  kPchAspmSlot,
  kDmiAspmSlot,
  kDmiGen3AspmSlot,
  kPegAspmSlot,
  kHotPlug1Slot,
  kHotPlug2Slot,
  kHotPlug3Slot,
  kHotPlug4Slot,
  kHotPlug5Slot,
  kHotPlug6Slot,
  kPowerSaveCStateSlot,
  kLoadLineHeaderSlot,
  // group 0x0E: load-line calibration
  kCpuLoadLineSlot,
  kGraphicsLoadLineSlot,
  kBootHeaderSlot,
  // group 0x10: boot options
  kEnterBiosSettingSlot,
  kFastBootSlot,
  kBootModeAfterG3Slot,
  kWatchdogHeaderSlot,
  // group 0x11: watchdog
  kWatchdogTimerSlot,
  // group 0x13: LED switches
  kLedS0SwitchSlot,
  kLedS5SwitchSlot,
  kUsedSlotCount
};

static_assert(kUsedSlotCount <= kCatalogueSize);
