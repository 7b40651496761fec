// Model-specific registers as 64-bit values over the driver's two 32-bit
// words, and the flex ratio register that several items read.
#pragma once

#include <cstdint>

std::uint64_t ReadMsr(std::uint32_t index);
void WriteMsr(std::uint32_t index, std::uint64_t value);

// MSR 0xCE, platform information: bit 28 set when the turbo ratio limits
// are programmable.
constexpr std::uint32_t kPlatformInfoMsr = 0xCE;
constexpr std::uint64_t kTurboRatioLimitsProgrammable = std::uint64_t{1} << 28;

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
