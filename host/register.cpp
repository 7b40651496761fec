// The host's one export. The item library calls it once per visible item
// while it is being loaded.
#include <new>

#include "common/host_api.h"
#include "host/catalogue.h"

namespace {

constexpr int kRegistered = 1;
constexpr int kRefused = 0;

}  // namespace

// The caller is C code that cannot unwind, so no exception may leave here.
extern "C" int TAVRIN_STDCALL Register(ITEM_DESCRIBE_FN describe, ITEM_ACCESS_FN read, ITEM_ACCESS_FN write) {
  try {
    host::Catalogue::instance().add({describe, read, write});
    return kRegistered;
  } catch (const std::bad_alloc &) {
    return kRefused;
  }
}
