// TavrinFlash64 loaded from beside the tool, its exports bound by name as
// the library's calling order expects of a flashing tool.
#pragma once

#include <cstdint>
#include <string>

#include "tools/cli/dynamic_library.h"

namespace tavrin_flash {

class FlashLibrary {
 public:
  // Loads the library; throws std::runtime_error with the loader's reason.
  FlashLibrary();
  FlashLibrary(const FlashLibrary &) = delete;
  FlashLibrary &operator=(const FlashLibrary &) = delete;

  std::uint32_t check(void *capsule, std::uint64_t callback, std::uint32_t flags) const;
  std::uint32_t update(void *capsule, std::uint64_t callback, std::uint32_t flags) const;
  std::uint32_t get_image(void *buffer, std::uint32_t *size) const;

  std::uint32_t &caller_id() const;
  const std::int32_t &block_count() const;
  // The outcome of the last call, without the blank some texts end in.
  std::string message() const;
  // A text export, without its padding.
  std::string text(const char *name) const;
  std::uint32_t number(const char *name) const;

 private:
  void *symbol(const char *name) const;

  cli::DynamicLibrary library_;
};

}  // namespace tavrin_flash
