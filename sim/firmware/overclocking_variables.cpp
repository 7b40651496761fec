/*
 * Builds the two overclocking variables from a processor description and, at boot, carries saved
 * ratios back into the hardware. Core ratios are read from the stored variable and merged into a
 * turbo ratio limit register; the graphics ratio arrives as an argument and goes to its register,
 * then to the mailbox if that accepts it. A ratio of 0 leaves the hardware's value alone.
 */
#include "sim/firmware/overclocking_variables.h"

#include <algorithm>

#include "sim/cpu/processor.h"

namespace sim {
namespace {

constexpr std::size_t kVariableSize = 4096;

// Checks no bounds: the caller must leave room for all ratios from `first` on.
void put_ratios(std::vector<std::uint8_t> &bytes, std::size_t first, const TurboRatios &ratios) {
  std::copy(ratios.begin(), ratios.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first));
}

// The kind's saved ratios over its register, when its mode is per-core.
void apply_saved_ratios(const Nvram &nvram, MsrFile &msrs, std::size_t mode, std::size_t first,
                        std::uint32_t msr) {
  const std::optional<std::vector<std::uint8_t>> settings = nvram.bytes(kOverclockingSettings);
  // The size test covers the mode byte too, because both callers pass a mode that lies before
  // `first` (53 before 54, 71 before 72).
  if (!settings || settings->size() < first + kTurboRatioSlots || (*settings)[mode] != kPerCoreRatioMode)
    return;
  std::uint64_t limits = msrs.read(msr).value_or(0);
  for (std::size_t core = 0; core < kTurboRatioSlots; ++core) {
    const std::uint64_t ratio = (*settings)[first + core];
    if (ratio == 0) continue;
    // Each core owns one byte: ratio 50 for core 2 shifts by 16 and replaces bits 23..16 with
    // 0x32. The ratio is 64 bits wide because the upper cores shift past bit 31.
    const unsigned shift = 8 * static_cast<unsigned>(core);
    limits = (limits & ~(std::uint64_t{0xFF} << shift)) | ratio << shift;
  }
  msrs.write(msr, limits);
}

}  // namespace

std::vector<std::uint8_t> overclocking_ap_data(const ProcessorDescription &processor) {
  std::vector<std::uint8_t> bytes(kVariableSize, 0);
  bytes[kApPerformanceCoreCount] = processor.performance_cores;
  bytes[kApEfficientCoreCount] = processor.efficient_cores;
  put_ratios(bytes, kApDefaultPerformanceRatios, processor.performance_turbo_ratios);
  bytes[kApEfficientMinRatio] = processor.efficient_min_ratio;
  return bytes;
}

std::vector<std::uint8_t> overclocking_settings(const ProcessorDescription &processor,
                                                std::uint8_t graphics_ratio) {
  std::vector<std::uint8_t> bytes(kVariableSize, 0);
  bytes[kOcGraphicsRatio] = graphics_ratio;
  put_ratios(bytes, kOcPerformanceRatios, processor.performance_turbo_ratios);
  put_ratios(bytes, kOcEfficientRatios, processor.efficient_turbo_ratios);
  return bytes;
}

void apply_saved_core_ratios(const Nvram &nvram, MsrFile &msrs) {
  // A register that cannot be read counts as 0, hence as not programmable.
  if ((msrs.read(kPlatformInfoMsr).value_or(0) & kTurboRatioLimitsProgrammable) == 0) return;
  apply_saved_ratios(nvram, msrs, kOcPerformanceRatioMode, kOcPerformanceRatios, kTurboRatioLimitMsr);
  apply_saved_ratios(nvram, msrs, kOcEfficientRatioMode, kOcEfficientRatios, kEfficientTurboRatioLimitMsr);
}

void apply_saved_graphics_ratio(std::uint8_t ratio, OverclockingMailbox &mailbox,
                                GraphicsRatioRegisters &registers) {
  if (ratio == 0) return;
  // This write stands even when the mailbox checks below end the step early.
  registers.write(kGraphicsRatioLimitAddress - kGraphicsRegisterPage.base, std::span(&ratio, 1));
  const std::vector<std::uint8_t> domains = mailbox.domains();
  if (std::find(domains.begin(), domains.end(), kOcDomainGraphics) == domains.end()) return;
  const std::uint32_t capability = mailbox.capability(kOcDomainGraphics);
  // The maximum itself is allowed: with a limit of 60, ratio 60 passes and 61 stops here.
  if ((capability & kOcRatioOcSupported) == 0 || ratio > (capability & kOcMaxRatioLimitMask)) return;
  const std::uint32_t record = mailbox.vf_record(kOcDomainGraphics);
  // Only the ratio field changes; the record's other bits go back as read.
  mailbox.set_vf_record(kOcDomainGraphics, (record & ~kOcVfRatioMask) | ratio);
}

}  // namespace sim
