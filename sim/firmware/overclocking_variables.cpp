#include "sim/firmware/overclocking_variables.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::size_t kVariableSize = 4096;

void put_ratios(std::vector<std::uint8_t> &bytes, std::size_t first, const TurboRatios &ratios) {
  std::copy(ratios.begin(), ratios.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first));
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

}  // namespace sim
