// What a scenario says about the board's processor: its cores, its ratios
// and which of them may be changed. The board's MSRs, CPUID leaves, the
// overclocking mailbox's domains and the firmware's overclocking variables
// are all filled from it. The defaults are the board as shipped: 8
// performance and 8 efficient cores, fully unlocked, with integrated
// graphics whose ratio can be overclocked.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

// MSR 0x1AD and 0x650 hold one turbo ratio limit per core index.
constexpr std::size_t kTurboRatioSlots = 8;
using TurboRatios = std::array<std::uint8_t, kTurboRatioSlots>;

struct ProcessorDescription {
  std::uint8_t performance_cores = 8;
  std::uint8_t efficient_cores = 8;
  // MSR 0xCE bits 15..8.
  std::uint8_t max_non_turbo_ratio = 30;
  // MSR 0x194 bits 15..8: the lowest ratio the firmware lets the cores run at.
  std::uint8_t flex_ratio = 8;
  // MSR 0x1AD and 0x650, byte i for core index i.
  TurboRatios performance_turbo_ratios{58, 58, 57, 57, 56, 56, 55, 55};
  TurboRatios efficient_turbo_ratios{44, 44, 43, 43, 42, 42, 42, 42};
  // The efficient cores' lowest ratio, as the firmware reports it.
  std::uint8_t efficient_min_ratio = 8;
  // MSR 0x620: bits 6..0 the maximum, bits 14..8 the minimum ring ratio.
  std::uint8_t max_ring_ratio = 50;
  std::uint8_t min_ring_ratio = 8;
  // The highest ratio the overclocking mailbox offers core, ring and graphics.
  std::uint8_t max_oc_ratio = 0x50;
  // MSR 0x194 bits 19..17 read 7 (every overclocking bin) when fully
  // unlocked, else 0; a locked processor's mailbox offers no ratio
  // overclocking on core and ring.
  bool fully_unlocked = true;
  // MSR 0x1A0 bit 38; CPUID leaf 6 EAX bit 1 then reads 0.
  bool turbo_disabled = false;
  // MSR 0xCE bit 28. Without it MSR 0x1AD and 0x650 are read-only.
  bool turbo_ratio_limits_programmable = true;
  // Whether the graphics domain offers ratio overclocking.
  bool graphics_ratio_overclocking = true;
};

}  // namespace sim
