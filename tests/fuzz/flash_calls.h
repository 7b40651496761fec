// TavrinFlash64 as it ships, loaded once, with the exports a flashing tool
// binds by name.
#pragma once

#include <cstdint>

namespace fuzz {

class FlashCalls {
 public:
  // Loads the library; a library that does not load ends the process.
  explicit FlashCalls(const char *path);

  std::uint32_t check(void *capsule, std::uint64_t callback, std::uint32_t flags) const;
  std::uint32_t update(void *capsule, std::uint64_t callback, std::uint32_t flags) const;
  std::uint32_t &caller_id() const { return *caller_id_; }

  // A progress callback that takes each record and does nothing.
  static std::uint64_t progress_callback();

 private:
  using CallFn = std::uint32_t (*)(void *capsule, std::uint64_t callback, std::uint32_t flags);
  CallFn check_;
  CallFn update_;
  std::uint32_t *caller_id_;
};

}  // namespace fuzz
