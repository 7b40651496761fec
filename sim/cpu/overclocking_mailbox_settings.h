// What the processor's overclocking mailbox holds when the board starts:
// each domain's capability word and V/F record, the global configuration
// word and the AVX ratio-offset word, and how long a command keeps the
// mailbox busy. The domains listed are the ones the processor has.
#pragma once

#include <cstdint>
#include <map>

namespace sim {

// Domain numbers, the first parameter of a per-domain command.
constexpr std::uint8_t kOcDomainCore = 0;
constexpr std::uint8_t kOcDomainGraphics = 1;
constexpr std::uint8_t kOcDomainRing = 2;
constexpr std::uint8_t kOcDomainSystemAgent = 4;
constexpr std::uint8_t kOcDomainL2 = 5;

// Capability word: the highest ratio the domain can be overclocked to, and
// what may be changed in it.
constexpr std::uint32_t kOcMaxRatioLimitMask = 0xFF;  // bits 7..0
constexpr std::uint32_t kOcRatioOcSupported = 1u << 8;
constexpr std::uint32_t kOcVoltageTargetSupported = 1u << 9;
constexpr std::uint32_t kOcVoltageOffsetSupported = 1u << 10;

// V/F record: ratio, voltage target and offset in 1/1024 V, target mode.
constexpr std::uint32_t kOcVfRatioMask = 0xFF;  // bits 7..0
constexpr unsigned kOcVfTargetShift = 8;        // bits 19..8, unsigned
constexpr std::uint32_t kOcVfTargetMask = 0xFFF;
constexpr std::uint32_t kOcVfTargetMode = 1u << 20;
constexpr unsigned kOcVfOffsetShift = 21;  // bits 31..21, 11-bit two's complement
constexpr std::uint32_t kOcVfOffsetMask = 0x7FF;

constexpr std::uint32_t oc_capability(std::uint8_t max_ratio_limit, std::uint32_t supported) {
  return max_ratio_limit | supported;
}

constexpr std::uint32_t oc_vf_record(std::uint8_t ratio, std::uint16_t target_code, bool target_mode,
                                     std::int16_t offset_code) {
  return ratio | (target_code & kOcVfTargetMask) << kOcVfTargetShift | (target_mode ? kOcVfTargetMode : 0) |
         (static_cast<std::uint32_t>(offset_code) & kOcVfOffsetMask) << kOcVfOffsetShift;
}

struct OcDomain {
  std::uint32_t capability = 0;
  std::uint32_t vf_record = 0;
};

// A fully unlocked desktop processor with 8 performance and 8 efficient
// cores: core, graphics and ring can be overclocked up to ratio 0x50, every
// domain takes voltage targets and offsets, and no voltage is overridden.
std::map<std::uint8_t, OcDomain> unlocked_desktop_oc_domains();

struct OcMailboxSettings {
  std::map<std::uint8_t, OcDomain> domains = unlocked_desktop_oc_domains();
  std::uint32_t global_config = 0;
  std::uint32_t avx_ratio_offset = 0;
  // Reads of the register that still find a command busy before it ends.
  unsigned busy_reads = 0;
};

}  // namespace sim
