// The host's one export. The item library calls it once per visible item
// while it is being loaded.
#include "contract/host_api.h"
#include "host/catalogue.h"

namespace {

constexpr int kRegistered = 1;
constexpr int kRefused = 0;

}  // namespace

// The caller is C code that cannot unwind, so no exception may leave here.
// An item without all three entry points could only crash a later call, so
// it is refused.
extern "C" int TAVRIN_STDCALL Register(ITEM_DESCRIBE_FN describe, ITEM_ACCESS_FN read, ITEM_ACCESS_FN write) {
  if (describe == nullptr || read == nullptr || write == nullptr) {
    return kRefused;
  }
  try {
    host::Catalogue::instance().add({describe, read, write});
    return kRegistered;
  } catch (...) {
    return kRefused;
  }
}
