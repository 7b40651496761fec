#include "tests/items/platform_probe.h"

#include <stdexcept>
#include <string>

const PlatformProbe &FreshPlatform::Load(const sim::Scenario &scenario) {
  sim::reset_board(scenario);
  module_.emplace(PLATFORM_PROBE_PATH);
  auto *probe = module_->find<PlatformProbeFn>(kPlatformProbeSymbol);
  if (probe == nullptr) {
    throw std::runtime_error(std::string(PLATFORM_PROBE_PATH) + " exports no " + kPlatformProbeSymbol);
  }
  sim::board().log().clear();
  return *probe();
}
