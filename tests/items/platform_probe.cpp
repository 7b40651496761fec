/*
 * Resets the board before opening the probe library, then returns the table inside it, valid until
 * TearDown closes it.
 */
#include "tests/items/platform_probe.h"

#include <dlfcn.h>

const PlatformProbe &FreshPlatform::Load(const sim::Scenario &scenario) {
  sim::reset_board(scenario);
  handle_ = dlopen(PLATFORM_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw std::runtime_error(dlerror());
  }
  auto *probe = reinterpret_cast<PlatformProbeFn *>(dlsym(handle_, kPlatformProbeSymbol));
  if (probe == nullptr) {
    throw std::runtime_error(dlerror());
  }
  // Tests then count only their own accesses.
  sim::board().log().clear();
  return *probe();
}

void FreshPlatform::TearDown() {
  if (handle_ != nullptr) {
    dlclose(handle_);
  }
}
