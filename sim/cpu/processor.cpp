/*
 * Packs a processor description into register words and into the overclocking mailbox's starting
 * records, so that both agree on ratios and locks. The helpers are pure functions of the
 * description; loading stores their words in the MSR file, either as plain values or behind a
 * device that refuses writes.
 */
#include "sim/cpu/processor.h"

#include <memory>
#include <string>

namespace sim {
namespace {

constexpr std::uint32_t kVoltages = kOcVoltageTargetSupported | kOcVoltageOffsetSupported;
// The graphics domain's V/F record as the firmware leaves it: ratio 0x16.
constexpr std::uint8_t kGraphicsVfRatio = 0x16;

// A turbo ratio limit register that is not programmable: writes are lost.
class ReadOnlyTurboLimits : public MsrDevice {
 public:
  ReadOnlyTurboLimits(AccessLog &log, std::uint64_t value) : log_(log), value_(value) {}
  std::uint64_t read(std::uint32_t) override { return value_; }
  void write(std::uint32_t index, std::uint64_t) override {
    log_.add(Fault{"write to read-only turbo ratio limit MSR " + std::to_string(index)});
  }

 private:
  // Held by reference, so the log must outlive the MSR file that shares ownership of this device.
  AccessLog &log_;
  std::uint64_t value_;
};

std::uint64_t platform_info(const ProcessorDescription &processor) {
  // The default description gives 30 << 8 plus bit 28, which is 0x10001E00. The ratio is widened
  // first so that the whole word is built in 64 bits.
  return std::uint64_t{processor.max_non_turbo_ratio} << kMaxNonTurboRatioShift |
         (processor.turbo_ratio_limits_programmable ? kTurboRatioLimitsProgrammable : 0);
}

std::uint64_t flex_ratio(const ProcessorDescription &processor) {
  // The defaults give 0x800 for ratio 8 and 0xE0000 for the bins, together 0xE0800.
  return std::uint64_t{processor.flex_ratio} << kFlexRatioShift |
         (processor.fully_unlocked ? kFullyUnlockedBins : 0) << kOcBinsShift;
}

std::uint64_t ring_ratio_limit(const ProcessorDescription &processor) {
  // Each ratio is cut to seven bits, so a value above 127 loses its top bit instead of reaching a
  // neighbouring field. The defaults 50 and 8 give 0x832.
  return (processor.max_ring_ratio & kRingRatioMask) | (processor.min_ring_ratio & kRingRatioMask)
                                                           << kMinRingRatioShift;
}

void load_turbo_limits(MsrFile &msrs, AccessLog &log, std::uint32_t index, const TurboRatios &ratios,
                       bool programmable) {
  if (programmable) {
    // Setting throws where a device is attached, so an MSR file loaded with read-only limits
    // cannot be loaded again with programmable ones.
    msrs.set(index, turbo_ratio_word(ratios));
  } else {
    msrs.attach(index, std::make_shared<ReadOnlyTurboLimits>(log, turbo_ratio_word(ratios)));
  }
}

std::uint32_t ratio_capability(const ProcessorDescription &processor, bool ratio_overclocking) {
  // Without ratio overclocking the limit is zero as well as the flag. By default the word is 0x750
  // with it and 0x600 without.
  return ratio_overclocking ? oc_capability(processor.max_oc_ratio, kOcRatioOcSupported | kVoltages)
                            : oc_capability(0, kVoltages);
}

}  // namespace

std::uint64_t turbo_ratio_word(const TurboRatios &ratios) {
  std::uint64_t word = 0;
  // Widening before the shift matters, since the upper slots shift by 32 or more, past the width
  // of int. The default performance ratios give 0x3737383839393A3A.
  for (std::size_t i = 0; i < ratios.size(); ++i) word |= std::uint64_t{ratios[i]} << (8 * i);
  return word;
}

void load_processor_msrs(MsrFile &msrs, AccessLog &log, const ProcessorDescription &processor) {
  msrs.set(kPlatformInfoMsr, platform_info(processor));
  msrs.set(kFlexRatioMsr, flex_ratio(processor));
  msrs.set(kMiscEnableMsr, processor.turbo_disabled ? kTurboDisabled : 0);
  load_turbo_limits(msrs, log, kTurboRatioLimitMsr, processor.performance_turbo_ratios,
                    processor.turbo_ratio_limits_programmable);
  load_turbo_limits(msrs, log, kEfficientTurboRatioLimitMsr, processor.efficient_turbo_ratios,
                    processor.turbo_ratio_limits_programmable);
  msrs.set(kRingRatioLimitMsr, ring_ratio_limit(processor));
}

std::map<std::uint8_t, OcDomain> oc_domains_for(const ProcessorDescription &processor) {
  // Each record starts with no voltage target and no offset. The core's ratio is the limit for
  // core index 0, 58 by default, and the ring's is its maximum.
  return {
      {kOcDomainCore,
       {ratio_capability(processor, processor.fully_unlocked),
        oc_vf_record(processor.performance_turbo_ratios[0], 0, false, 0)}},
      {kOcDomainGraphics,
       {ratio_capability(processor, processor.graphics_ratio_overclocking),
        oc_vf_record(kGraphicsVfRatio, 0, false, 0)}},
      {kOcDomainRing,
       {ratio_capability(processor, processor.fully_unlocked),
        oc_vf_record(processor.max_ring_ratio, 0, false, 0)}},
      {kOcDomainSystemAgent, {oc_capability(0, kVoltages), oc_vf_record(0, 0, false, 0)}},
      {kOcDomainL2, {oc_capability(0, kVoltages), oc_vf_record(0, 0, false, 0)}},
  };
}

}  // namespace sim
