// TavrinFlash64 loaded from a path, with its exports bound by name once, as
// a flashing tool binds them: the one binder of the flash tests, the fuzz
// targets and the benchmark. A library that does not load, or lacks an
// export, throws std::runtime_error with the reason.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "tests/loaded_module.h"

namespace flash_test {

class FlashLibrary {
 public:
  explicit FlashLibrary(const char *path) : module_(path) {}

  template <typename T>
  T *symbol(const char *name) const {
    T *found = module_.find<T>(name);
    if (found == nullptr) throw std::runtime_error(std::string("TavrinFlash64 exports no ") + name);
    return found;
  }

  std::uint32_t check(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
    return check_(capsule, callback, flags);
  }
  std::uint32_t update(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
    return update_(capsule, callback, flags);
  }
  std::uint32_t get_image(void *buffer, std::uint32_t *size) const { return get_image_(buffer, size); }
  std::uint32_t sw_version() const { return sw_version_(); }

  std::uint32_t &caller_id() const { return caller_id_; }
  std::int32_t &block_count() const { return block_count_; }
  char *message_buffer() const { return message_; }
  std::string message() const { return message_; }

 private:
  using PassFn = std::uint32_t(void *capsule, std::uint64_t callback, std::uint32_t flags);
  using GetImageFn = std::uint32_t(void *buffer, std::uint32_t *size);
  using VersionFn = std::uint32_t();

  // Closed last, also when binding an export fails.
  tests::LoadedModule module_;
  PassFn *check_ = symbol<PassFn>("KAFU_check_bios_image");
  PassFn *update_ = symbol<PassFn>("KAFU_update_bios_firmware");
  GetImageFn *get_image_ = symbol<GetImageFn>("KAFU_get_bios_image");
  VersionFn *sw_version_ = symbol<VersionFn>("KAFU_check_bios_sw_version");
  std::uint32_t &caller_id_ = *symbol<std::uint32_t>("KAFU_caller_id");
  std::int32_t &block_count_ = *symbol<std::int32_t>("KAFU_block_count");
  char *message_ = symbol<char>("KAFU_message");
};

}  // namespace flash_test
