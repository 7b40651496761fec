// The processor's ratio registers as its description sets them:
// MSR 0xCE (platform information: maximum non-turbo ratio in bits 15..8,
// turbo ratio limits programmable in bit 28), MSR 0x194 (flex ratio in bits
// 15..8, overclocking bins in bits 19..17), MSR 0x1A0 (turbo disabled in bit
// 38), MSR 0x1AD and 0x650 (one turbo ratio limit per byte, performance and
// efficient cores), MSR 0x620 (ring ratio limits: maximum in bits 6..0,
// minimum in bits 14..8). They are plain registers: a write programs them.
// When the turbo ratio limits are not programmable, MSR 0x1AD and 0x650
// are read-only, as on the hardware, which answers a write with a general
// protection fault: the driver swallows it, the register keeps its value and
// the board logs the write as a Fault.
#pragma once

#include <cstdint>
#include <map>

#include "sim/core/access_log.h"
#include "sim/cpu/msrs.h"
#include "sim/cpu/overclocking_mailbox_settings.h"
#include "sim/cpu/processor_description.h"

namespace sim {

constexpr std::uint32_t kPlatformInfoMsr = 0xCE;
constexpr unsigned kMaxNonTurboRatioShift = 8;
constexpr std::uint64_t kTurboRatioLimitsProgrammable = 1ull << 28;

constexpr std::uint32_t kFlexRatioMsr = 0x194;
constexpr unsigned kFlexRatioShift = 8;
constexpr unsigned kOcBinsShift = 17;
constexpr std::uint64_t kOcBinsMask = 0x7;
constexpr std::uint64_t kFullyUnlockedBins = 0x7;

constexpr std::uint32_t kMiscEnableMsr = 0x1A0;
constexpr std::uint64_t kTurboDisabled = 1ull << 38;

constexpr std::uint32_t kTurboRatioLimitMsr = 0x1AD;
constexpr std::uint32_t kEfficientTurboRatioLimitMsr = 0x650;

constexpr std::uint32_t kRingRatioLimitMsr = 0x620;
constexpr std::uint64_t kRingRatioMask = 0x7F;
constexpr unsigned kMinRingRatioShift = 8;

constexpr std::uint32_t kThermalPowerLeaf = 6;
constexpr std::uint32_t kTurboAvailable = 1u << 1;  // leaf 6 EAX

// The eight ratios as the bytes of one register, core index 0 lowest.
std::uint64_t turbo_ratio_word(const TurboRatios &ratios);

// Sets the ratio registers, with read-only turbo limits where the
// description makes them so.
void load_processor_msrs(MsrFile &msrs, AccessLog &log, const ProcessorDescription &processor);

// The overclocking mailbox's domains for the processor: core and ring with
// ratio overclocking only when fully unlocked, graphics when the
// description offers it, every domain with voltage targets and offsets.
std::map<std::uint8_t, OcDomain> oc_domains_for(const ProcessorDescription &processor);

}  // namespace sim
