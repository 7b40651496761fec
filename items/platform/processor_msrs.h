// The processor's model-specific registers that the library reads or
// writes, with the fields it uses of each.
#pragma once

#include <cstdint>

// MSR 0xCE, platform information: the maximum non-turbo ratio in bits
// 15..8; bit 28 set when the turbo ratio limits are programmable.
constexpr std::uint32_t kPlatformInfoMsr = 0xCE;
constexpr unsigned kMaxNonTurboRatioShift = 8;
constexpr std::uint64_t kTurboRatioLimitsProgrammable = std::uint64_t{1} << 28;

// MSR 0x150, the overclocking mailbox (its words in items/platform/oc_mailbox.cpp).
constexpr std::uint32_t kOcMailboxMsr = 0x150;

// MSR 0x194: the flex ratio in bits 15..8, the overclocking bins in bits
// 19..17, all of them set on a fully unlocked processor.
constexpr std::uint32_t kFlexRatioMsr = 0x194;
constexpr unsigned kFlexRatioShift = 8;
constexpr unsigned kOcBinsShift = 17;
constexpr std::uint64_t kOcBinsMask = 0x7;
constexpr std::uint64_t kFullyUnlockedBins = 0x7;

inline bool FullyUnlocked(std::uint64_t flexRatio) {
  return (flexRatio >> kOcBinsShift & kOcBinsMask) == kFullyUnlockedBins;
}

// MSR 0x198, performance status: the core voltage in the high dword, in 1/8192 V.
constexpr std::uint32_t kPerformanceStatusMsr = 0x198;
constexpr std::uint32_t kPerformanceStatusUnitsPerVolt = 8192;

// MSR 0x1A0, miscellaneous enables: bit 38 set while turbo is disabled.
constexpr std::uint32_t kMiscEnableMsr = 0x1A0;
constexpr std::uint64_t kTurboDisabled = std::uint64_t{1} << 38;

// MSRs 0x1AD and 0x650, the performance and the efficient cores' turbo
// ratio limits: one byte per core index.
constexpr std::uint32_t kPerformanceTurboLimitMsr = 0x1AD;
constexpr std::uint32_t kEfficientTurboLimitMsr = 0x650;

// MSR 0x620, ring ratio limits: the maximum ring ratio in bits 6..0, the
// minimum in bits 14..8.
constexpr std::uint32_t kRingRatioLimitMsr = 0x620;
constexpr std::uint64_t kRingRatioMask = 0x7F;
constexpr unsigned kMinRingRatioShift = 8;
