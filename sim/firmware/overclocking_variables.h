// The firmware's two overclocking variables, as it writes them at boot from
// what it finds in the processor (vendor GUID kOverclockingGuid, 4096 bytes
// each, every byte not listed 0):
// "VARSTORE_OCMR_SETTINGS_AP_DATA_NAME" describes the processor: byte 0 the
// performance-core count, 1 the efficient-core count, 2..9 the default
// ratio of performance cores 0..7 (their turbo ratio limits), 11 the
// efficient cores' lowest ratio.
// "VARSTORE_OCMR_SETTINGS_NAME" holds the settings it applies at boot:
// byte 51 the graphics ratio (the graphics ratio limit), 53 and 71 the
// performance- and efficient-core ratio modes (0, per-core ratios unused;
// 2, per-core ratios applied at boot), 54..61 and 72..79 the per-core
// ratios of each kind (their turbo ratio limits).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/cpu/graphics_ratio_registers.h"
#include "sim/cpu/msrs.h"
#include "sim/cpu/overclocking_mailbox.h"
#include "sim/cpu/processor_description.h"
#include "sim/firmware/nvram.h"

namespace sim {

const VariableName kOverclockingApData{u"VARSTORE_OCMR_SETTINGS_AP_DATA_NAME", kOverclockingGuid};
const VariableName kOverclockingSettings{u"VARSTORE_OCMR_SETTINGS_NAME", kOverclockingGuid};

// AP data bytes.
constexpr std::size_t kApPerformanceCoreCount = 0;
constexpr std::size_t kApEfficientCoreCount = 1;
constexpr std::size_t kApDefaultPerformanceRatios = 2;  // 8 bytes
constexpr std::size_t kApEfficientMinRatio = 11;

// Settings bytes.
constexpr std::size_t kOcBaseClock = 1;  // 4 bytes
constexpr std::size_t kOcGraphicsRatio = 51;
constexpr std::size_t kOcPerformanceRatioMode = 53;
constexpr std::size_t kOcPerformanceRatios = 54;  // 8 bytes
constexpr std::size_t kOcEfficientRatioMode = 71;
constexpr std::size_t kOcEfficientRatios = 72;  // 8 bytes
constexpr std::uint8_t kPerCoreRatioMode = 2;

std::vector<std::uint8_t> overclocking_ap_data(const ProcessorDescription &processor);
std::vector<std::uint8_t> overclocking_settings(const ProcessorDescription &processor,
                                                std::uint8_t graphics_ratio);

// The firmware's boot step for the saved settings: for each kind of core
// whose ratio mode is per-core, every non-zero per-core ratio goes into its
// byte of the kind's turbo ratio limit register, when the processor's turbo
// ratio limits are programmable.
void apply_saved_core_ratios(const Nvram &nvram, MsrFile &msrs);

// The boot step for the saved graphics ratio (byte 51, 0 for none): the
// ratio goes into the graphics ratio limit register and, where the graphics
// domain offers ratio overclocking up to it, into its V/F record's ratio.
void apply_saved_graphics_ratio(std::uint8_t ratio, OverclockingMailbox &mailbox,
                                GraphicsRatioRegisters &registers);

}  // namespace sim
