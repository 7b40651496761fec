/*
 * Opens the library once in the constructor, resolves its exports through a helper that aborts on
 * failure, and lets check and update forward their arguments through the stored pointers.
 */
#include "tests/fuzz/flash_calls.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {
namespace {

void *bound(void *library, const char *name) {
  // A failed dlopen leaves library null; skipping dlsym then keeps dlerror's message about the
  // load itself.
  void *found = library ? dlsym(library, name) : nullptr;
  if (!found) {
    std::fprintf(stderr, "TavrinFlash64: %s\n", dlerror());
    std::abort();
  }
  return found;
}

// The record is the library's; it is read to the end, as a tool would.
void take_progress(void *record) {
  // Storing into a volatile keeps the otherwise unused read of byte 16 from being optimized away.
  volatile std::uint8_t last = static_cast<const std::uint8_t *>(record)[16];
  static_cast<void>(last);
}

}  // namespace

FlashCalls::FlashCalls(const char *path) {
  void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  check_ = reinterpret_cast<CallFn>(bound(library, "KAFU_check_bios_image"));
  update_ = reinterpret_cast<CallFn>(bound(library, "KAFU_update_bios_firmware"));
  caller_id_ = static_cast<std::uint32_t *>(bound(library, "KAFU_caller_id"));
}

std::uint32_t FlashCalls::check(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
  return check_(capsule, callback, flags);
}

std::uint32_t FlashCalls::update(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
  return update_(capsule, callback, flags);
}

std::uint64_t FlashCalls::progress_callback() { return reinterpret_cast<std::uint64_t>(&take_progress); }

}  // namespace fuzz
