// Group 0x03: processor overclocking: ratios, voltages, base clock. Its
// internal items come first, because the ratio items read them while they
// are built.
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/adaptive_voltage_items.h"
#include "items/groups/chains.h"
#include "items/groups/core_ratio_items.h"
#include "items/groups/item_slots.h"
#include "items/groups/regulator_items.h"
#include "items/platform/rail_controller_registers.h"
#include "items/platform/voltage_regulator_registers.h"
#include "items/settings/variable_item.h"

namespace {

// Top byte of the ids in this group's table, as in 0x03010011.
constexpr std::uint8_t kOverclockingGroup = 0x03;
constexpr std::int32_t kByte = 1;

// "VARSTORE_OCMR_SETTINGS_AP_DATA_NAME": what the firmware found in the processor.
constexpr std::int32_t kApPerformanceCoreCount = 0;
constexpr std::int32_t kApEfficientCoreCount = 1;
// Cores 0 to 7 occupy bytes 2 to 9, so the run ends just before kApByte10.
constexpr std::int32_t kApDefaultPerformanceRatio0 = 2;  // one byte per core, 0 to 7
constexpr std::int32_t kApByte10 = 10;
constexpr std::int32_t kApEfficientMinRatio = 11;

// "VARSTORE_OCMR_SETTINGS_NAME": what the firmware applies at boot.
constexpr std::int32_t kBaseClockWidth = 4;
// With a width of 4 the base clock takes bytes 1 to 4, so the field is not aligned to its size.
constexpr std::int32_t kBaseClockOffset = 1;
constexpr std::int32_t kGraphicsRatio = 51;
constexpr std::int32_t kPerformanceRatioMode = 53;
constexpr std::int32_t kPerformanceRatio0 = 54;  // one byte per core, 0 to 7
// The efficient cores repeat the performance cores' layout: the mode at 71, then the ratios in
// bytes 72 to 79.
constexpr std::int32_t kEfficientRatioMode = 71;
constexpr std::int32_t kEfficientRatio0 = 72;  // one byte per core, 0 to 7
// VOLTAGE's constructor reads this byte through kVoltageModeSlot to decide whether the core
// voltage item is offered, so the internal item over it has to be built first.
constexpr std::int32_t kVoltageMode = 279;
constexpr std::int32_t kSettingsByte347 = 347;
// The same byte as kVoltageMode. VOLTAGE::SetItem writes regulator registers and leaves this
// setting alone, so the mode is not overwritten by a voltage index.
constexpr std::int32_t kCoreVoltageSetting = 279;
constexpr std::int32_t kGraphicsVoltageSetting = 293;
// From here on the rail settings are two bytes wide and hold the chosen index plus 1, written by
// C_MISC_VOLTAGE and C_GPIO_VOLTAGE. This one covers bytes 315 and 316.
constexpr std::int32_t kCpuInputVoltageSetting = 315;
constexpr std::int32_t kCpuSmallRailSetting = 325;
constexpr std::int32_t kPllTerminationSetting = 327;
constexpr std::int32_t kDramVoltageSetting = 335;
constexpr std::int32_t kPch105PrimarySetting = 452;
constexpr std::int32_t kPchCoreVoltageSetting = 454;
constexpr std::int32_t kPch18PrimarySetting = 456;
constexpr std::int32_t kWord = 2;

template <std::int32_t Offset>
constexpr Step ApByte(ItemSlot slot, ITEM_ID id) {
  // The item class and the width are fixed here, so a table row names just the byte, the slot and
  // the id. InternalItem takes an id where VisibleItem takes a descriptor, hence no name or range.
  return InternalItem<C_OCMR_AP_ITEM, kByte, Offset>(slot, id);
}

template <std::int32_t Offset>
constexpr Step SettingsByte(ItemSlot slot, ITEM_ID id) {
  return InternalItem<C_OCMR_ITEM, kByte, Offset>(slot, id);
}

constexpr ItemSlot Slot(CatalogueSlot first, std::int32_t core) {
  // Relies on the eight slots of a run being consecutive enumerators: core 3 of
  // kSavedPerformanceRatio0Slot is that value plus 3. Inserting a slot inside a run would shift
  // the later cores. The sum is an integer, not a slot, so it needs the cast.
  return static_cast<ItemSlot>(first + core);
}

// Descriptor words of the ratio items.
constexpr std::uint32_t kGraphicsRatioMinimum = 0x02000001;  // display-scale code 2, minimum 1
// The low 24 bits are 40000. With step 10, the default index 6000 stands for 40000 + 60000 =
// 100000, and the last index, 49800, for 538000.
constexpr std::uint32_t kBclkMinimum = 0xFF009C40;
// With step 1 and count 76 the ratios run from 8 to 83. The performance and efficient ratio
// descriptors give no minimum and a count of 84, so counted from 0 they end at 83 too.
constexpr std::uint32_t kLowestCoreRatio = 8;

// The pads of the GPIO-switched rails.
constexpr GpioPad kPchCorePad = 0x08000013;
// A pad driven high stands for index 1; a pad set to input stands for index 0.
constexpr GpioPad kCpuSmallRailPad = 0x08000014;
constexpr GpioPad kPch105PrimaryPad = 0x08000015;
constexpr GpioPad kPch18PrimaryPad = 0x08110015;

// The regulator's range until its constructor reads the mode: fixed VID,
// 600 mV upwards in 5 mV steps.
constexpr ITEM_INFO RegulatorVoltage(ITEM_ID id, const char *name) {
  // Index 220, the last, is 60000 + 220 x 500 = 170000, or 1700 mV. The replacement ranges in
  // VOLTAGE's constructor count whole millivolts instead, so minimum and step must not be mixed
  // between the two.
  return {
      .id = id, .name = name, .flags = ITEM_FLAG_ATTRIBUTE27, .minimum = 60000, .step = 500, .count = 221};
}

// Rails in hundredths of a millivolt (display-scale code 0xFE); the two
// 1.8 V rails start at 180000.
constexpr std::uint32_t kRailMinimum1800Millivolts = 0xFE02BF20;
// Rails in hundredths of a millivolt (display-scale code 0xFE).
constexpr ITEM_INFO RailVoltage(ITEM_ID id, const char *name, std::int32_t defaultIndex,
                                std::uint32_t minimum, std::int32_t step, std::int32_t count) {
  // The minimum carries the scale code in its top byte and the value in the rest. DRAM Voltage has
  // 0xFE0186A0, which is 100000: default index 40 at step 500 gives 120000, or 1200 mV, and the
  // last index, 160, gives 1800 mV. A switched rail has count 2, as PCH Core Voltage with 820 mV
  // and 920 mV.
  return {.id = id,
          .name = name,
          .flags = ITEM_FLAG_ATTRIBUTE27,
          .default_value = defaultIndex,
          .minimum = minimum,
          .step = step,
          .count = count};
}

constexpr ITEM_INFO AdaptiveVoltage(ITEM_ID id, const char *name) {
  // No minimum, step, count or default index is given at this point, unlike in the two helpers
  // above.
  return {.id = id, .name = name, .flags = ITEM_FLAG_ATTRIBUTE27};
}

constexpr Step kOverclockingSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kOverclockingHeaderSlot, GroupHeader(kOverclockingGroup, 0)),
    ApByte<kApDefaultPerformanceRatio0 + 0>(Slot(kDefaultPerformanceRatio0Slot, 0), 0x0300FF13),
    ApByte<kApDefaultPerformanceRatio0 + 1>(Slot(kDefaultPerformanceRatio0Slot, 1), 0x0300FF14),
    ApByte<kApDefaultPerformanceRatio0 + 2>(Slot(kDefaultPerformanceRatio0Slot, 2), 0x0300FF15),
    ApByte<kApDefaultPerformanceRatio0 + 3>(Slot(kDefaultPerformanceRatio0Slot, 3), 0x0300FF16),
    ApByte<kApDefaultPerformanceRatio0 + 4>(Slot(kDefaultPerformanceRatio0Slot, 4), 0x0300FF17),
    ApByte<kApDefaultPerformanceRatio0 + 5>(Slot(kDefaultPerformanceRatio0Slot, 5), 0x0300FF19),
    ApByte<kApDefaultPerformanceRatio0 + 6>(Slot(kDefaultPerformanceRatio0Slot, 6), 0x0300FF1A),
    ApByte<kApDefaultPerformanceRatio0 + 7>(Slot(kDefaultPerformanceRatio0Slot, 7), 0x0300FF1B),
    ApByte<kApPerformanceCoreCount>(kPerformanceCoreCountSlot, 0x0300FF20),
    ApByte<kApEfficientCoreCount>(kEfficientCoreCountSlot, 0x0300FF21),
    ApByte<kApByte10>(kApDataByte10Slot, 0x0300FF22),
    ApByte<kApEfficientMinRatio>(kEfficientMinRatioSlot, 0x0300FF23),
    SettingsByte<kPerformanceRatioMode>(kPerformanceRatioModeSlot, 0x03FF0001),
    SettingsByte<kPerformanceRatio0 + 0>(Slot(kSavedPerformanceRatio0Slot, 0), 0x03FF0002),
    SettingsByte<kPerformanceRatio0 + 1>(Slot(kSavedPerformanceRatio0Slot, 1), 0x03FF0003),
    SettingsByte<kPerformanceRatio0 + 2>(Slot(kSavedPerformanceRatio0Slot, 2), 0x03FF0004),
    SettingsByte<kPerformanceRatio0 + 3>(Slot(kSavedPerformanceRatio0Slot, 3), 0x03FF0005),
    SettingsByte<kPerformanceRatio0 + 4>(Slot(kSavedPerformanceRatio0Slot, 4), 0x03FF0006),
    SettingsByte<kPerformanceRatio0 + 5>(Slot(kSavedPerformanceRatio0Slot, 5), 0x03FF0007),
    SettingsByte<kPerformanceRatio0 + 6>(Slot(kSavedPerformanceRatio0Slot, 6), 0x03FF0008),
    SettingsByte<kPerformanceRatio0 + 7>(Slot(kSavedPerformanceRatio0Slot, 7), 0x03FF0009),
    SettingsByte<kEfficientRatioMode>(kEfficientRatioModeSlot, 0x03FF0011),
    SettingsByte<kEfficientRatio0 + 0>(Slot(kSavedEfficientRatio0Slot, 0), 0x03FF0012),
    SettingsByte<kEfficientRatio0 + 1>(Slot(kSavedEfficientRatio0Slot, 1), 0x03FF0013),
    SettingsByte<kEfficientRatio0 + 2>(Slot(kSavedEfficientRatio0Slot, 2), 0x03FF0014),
    SettingsByte<kEfficientRatio0 + 3>(Slot(kSavedEfficientRatio0Slot, 3), 0x03FF0015),
    SettingsByte<kEfficientRatio0 + 4>(Slot(kSavedEfficientRatio0Slot, 4), 0x03FF0016),
    SettingsByte<kEfficientRatio0 + 5>(Slot(kSavedEfficientRatio0Slot, 5), 0x03FF0017),
    SettingsByte<kEfficientRatio0 + 6>(Slot(kSavedEfficientRatio0Slot, 6), 0x03FF0018),
    SettingsByte<kEfficientRatio0 + 7>(Slot(kSavedEfficientRatio0Slot, 7), 0x03FF0019),
    SettingsByte<kGraphicsRatio>(kSavedGraphicsRatioSlot, 0x03FF0050),
    SettingsByte<kVoltageMode>(kVoltageModeSlot, 0x03FF0090),
    SettingsByte<kSettingsByte347>(kOcSettingsByte347Slot, 0x03FF0020),
    VisibleItem<C_OCMR_ITEM_BCLK, kBaseClockWidth, kBaseClockOffset>(kBclkFrequencySlot,
                                                                     {.id = 0x03010011,
                                                                      .name = "BCLK Frequency",
                                                                      .flags = ITEM_FLAG_READ_ONLY,
                                                                      .default_value = 6000,
                                                                      .minimum = kBclkMinimum,
                                                                      .step = 10,
                                                                      .count = 49801}),
    VisibleItem<GT_RATIO_ITEM>(kGraphicsRatioSlot, {.id = 0x03010060,
                                                    .name = "CPU Graphics Frequency",
                                                    .flags = ITEM_FLAG_ATTRIBUTE27,
                                                    .minimum = kGraphicsRatioMinimum,
                                                    .step = 1,
                                                    .count = 60}),
    VisibleItem<C_CORE_SELECT_ITEM, kPerformanceCores>(
        kPerformanceCoreSelectSlot,
        {.id = 0x030600F0, .name = "Physical performance core select", .flags = ITEM_FLAG_READ_ONLY}),
    VisibleItem<C_CORE_SELECT_ITEM, kEfficientCores>(
        kEfficientCoreSelectSlot,
        {.id = 0x030600F5, .name = "Physical efficient core select", .flags = ITEM_FLAG_READ_ONLY}),
    VisibleItem<C_TURBO_RATIO_ITEM, kDefaultPerformanceRatios>(kDefaultPerformanceRatioSlot,
                                                               {.id = 0x030600F9,
                                                                .name = "Default Performance Core Ratio",
                                                                .flags = ITEM_FLAG_MONITOR,
                                                                .minimum = kLowestCoreRatio,
                                                                .step = 1,
                                                                .count = 76}),
    VisibleItem<C_TURBO_RATIO_ITEM, kPerformanceRatios>(kPerformanceCoreRatioSlot,
                                                        {.id = 0x03060013,
                                                         .name = "Performance Core Ratio",
                                                         .flags = ITEM_FLAG_READ_ONLY,
                                                         .step = 1,
                                                         .count = 84}),
    VisibleItem<C_TURBO_RATIO_ITEM, kEfficientRatios>(kEfficientCoreRatioSlot,
                                                      {.id = 0x03060015,
                                                       .name = "Efficient Core Ratio",
                                                       .flags = ITEM_FLAG_READ_ONLY,
                                                       .step = 1,
                                                       .count = 84}),
    VisibleItem<C_RING_RATIO_ITEM>(
        kCacheRatioSlot,
        {.id = 0x030600FD, .name = "CPU Cache Ratio", .minimum = kLowestCoreRatio, .step = 1, .count = 76}),
    VisibleItem<C_AVX_OFFSET_ITEM>(
        kAvxOffsetSlot,
        {.id = 0x03060F0A, .name = "AVX Offset", .flags = ITEM_FLAG_ATTRIBUTE27, .step = 1, .count = 31}),
    VisibleItem<C_GROUP3_CPU_INTERNAL_VOLTAGE>(
        kCpuCoreVoltageAdaptiveSlot,
        AdaptiveVoltage(kCpuCoreVoltageAdaptiveId, "CPU Core Voltage(Adaptive)")),
    VisibleItem<C_GROUP3_CPU_INTERNAL_VOLTAGE>(
        kCpuSystemAgentVoltageAdaptiveSlot,
        AdaptiveVoltage(kCpuSystemAgentVoltageAdaptiveId, "CPU System Agent Voltage(Adaptive)")),
    VisibleItem<C_GROUP3_CPU_INTERNAL_VOLTAGE>(
        kCpuL2VoltageAdaptiveSlot, AdaptiveVoltage(kCpuL2VoltageAdaptiveId, "CPU L2 Voltage(Adaptive)")),
    VisibleItem<VOLTAGE, kByte, kCoreVoltageSetting, kCoreModeRegister1, kCoreModeRegister2,
                kCoreRailRegisters.vid20>(kCpuCoreVoltageSlot,
                                          RegulatorVoltage(kCpuCoreVoltageId, "CPU Core Voltage")),
    VisibleItem<C_MISC_VOLTAGE, kWord, kDramVoltageSetting, kRailControllerWriteAddress, kDramRailRegister>(
        kDramVoltageRailSlot, RailVoltage(0x03020015, "DRAM Voltage", 40, 0xFE0186A0, 500, 161)),
    VisibleItem<C_MISC_VOLTAGE, kWord, kCpuInputVoltageSetting, kRailControllerWriteAddress,
                kCpuInputRailRegister>(
        kCpuInputVoltageSlot, RailVoltage(0x03020034, "CPU Input Voltage", 30, 0xFE0249F0, 1000, 61)),
    VisibleItem<C_GPIO_VOLTAGE, kWord, kCpuSmallRailSetting, kCpuSmallRailPad>(
        kCpuSmallRailSlot,
        RailVoltage(0x03020035, "CPU 1.8V Small Rail", 0, kRailMinimum1800Millivolts, 10000, 2)),
    VisibleItem<C_MISC_VOLTAGE, kWord, kPllTerminationSetting, kRailControllerWriteAddress,
                kPllTerminationRailRegister>(
        kPllTerminationVoltageSlot,
        RailVoltage(0x03020036, "PLL Termination Voltage", 25, 0xFE013880, 1000, 101)),
    VisibleItem<C_GPIO_VOLTAGE, kWord, kPchCoreVoltageSetting, kPchCorePad>(
        kPchCoreVoltageSlot, RailVoltage(0x03020037, "PCH Core Voltage", 0, 0xFE014050, 10000, 2)),
    VisibleItem<C_GPIO_VOLTAGE, kWord, kPch105PrimarySetting, kPch105PrimaryPad>(
        kPch105PrimaryVoltageSlot,
        RailVoltage(0x03020038, "PCH 1.05V Primary Voltage", 0, 0xFE019A28, 10000, 2)),
    VisibleItem<C_GPIO_VOLTAGE, kWord, kPch18PrimarySetting, kPch18PrimaryPad>(
        kPch18PrimaryVoltageSlot,
        RailVoltage(0x03020039, "PCH 1.8V Primary Voltage", 0, kRailMinimum1800Millivolts, 10000, 2)),
    VisibleItem<VOLTAGE, kByte, kGraphicsVoltageSetting, kGraphicsModeRegister1, kGraphicsModeRegister2,
                kGraphicsRailRegisters.vid20>(
        kCpuGraphicsVoltageSlot, RegulatorVoltage(kCpuGraphicsVoltageId, "CPU Graphics Voltage")),
};

}  // namespace

// The steps above are private to this source; the group is reached through this chain.
extern const Chain kOverclockingChain = ChainOf(kOverclockingSteps);
