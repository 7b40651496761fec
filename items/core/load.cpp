// The load-time entry point: the whole catalogue is built while the library
// is being loaded, on the loading thread.
#include <cstdint>

#include "contract/abi.h"
#include "items/core/catalogue.h"

#if defined(_WIN32)

namespace {
constexpr std::uint32_t kDllProcessAttach = 1;
}

extern "C" int TAVRIN_STDCALL DllMain(void *, std::uint32_t reason, void *) {
  if (reason == kDllProcessAttach) {
    BuildCatalogue();
  }
  return 1;
}

#else

__attribute__((constructor)) static void LoadCatalogue() { BuildCatalogue(); }

#endif
