// The real TavrinFlash64, loaded afresh for each test on a board built
// for it, with its exports bound by name as a flashing tool binds them.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "sim/board/board.h"

namespace flash_test {

using CheckFn = std::uint32_t (*)(void *capsule, std::uint64_t callback, std::uint32_t flags);
using GetImageFn = std::uint32_t (*)(void *buffer, std::uint32_t *size);
using VersionFn = std::uint32_t (*)();

// Owns one loaded copy of the library for its lifetime. Pointers and references obtained through
// it point into the library and must not be used after it is destroyed.
class FlashLibrary {
 public:
  // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
  // exports out of other libraries' symbol lookup.
  FlashLibrary() : handle_(dlopen(TAVRIN_FLASH64_PATH, RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(handle_, nullptr) << dlerror();
  }
  ~FlashLibrary() {
    if (handle_) dlclose(handle_);
  }
  // A copy would close the same handle twice.
  FlashLibrary(const FlashLibrary &) = delete;
  FlashLibrary &operator=(const FlashLibrary &) = delete;

  template <typename T>
  T *symbol(const char *name) const {
    // Looked up anew on each call. A missing name records a test failure but does not end the
    // test, so the result can be null.
    void *found = handle_ ? dlsym(handle_, name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return reinterpret_cast<T *>(found);
  }

  std::uint32_t check(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
    // symbol() adds the pointer itself, so the function type is passed without it.
    return (*symbol<std::remove_pointer_t<CheckFn>>("KAFU_check_bios_image"))(capsule, callback, flags);
  }
  std::uint32_t update(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
    return (*symbol<std::remove_pointer_t<CheckFn>>("KAFU_update_bios_firmware"))(capsule, callback, flags);
  }
  std::uint32_t get_image(void *buffer, std::uint32_t *size) const {
    return (*symbol<std::remove_pointer_t<GetImageFn>>("KAFU_get_bios_image"))(buffer, size);
  }
  std::uint32_t sw_version() const {
    return (*symbol<std::remove_pointer_t<VersionFn>>("KAFU_check_bios_sw_version"))();
  }

  // A reference to the library's own variable: assigning to it changes what the next call sees.
  std::uint32_t &caller_id() const { return *symbol<std::uint32_t>("KAFU_caller_id"); }
  std::int32_t &block_count() const { return *symbol<std::int32_t>("KAFU_block_count"); }
  char *message_buffer() const { return symbol<char>("KAFU_message"); }
  // Copies up to the first NUL, so older bytes behind it don't appear.
  std::string message() const { return message_buffer(); }

 private:
  void *handle_;
};

}  // namespace flash_test
