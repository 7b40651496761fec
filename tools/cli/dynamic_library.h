// A library loaded at run time through the platform's loader, unloaded with
// its holder.
#pragma once

#include <filesystem>

namespace cli {

class DynamicLibrary {
 public:
  // Throws std::runtime_error with the loader's reason.
  explicit DynamicLibrary(const std::filesystem::path &file);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary &) = delete;
  DynamicLibrary &operator=(const DynamicLibrary &) = delete;

  // The exported function's or object's address; null when there is none.
  void *symbol(const char *name) const;

 private:
  void *handle_;
};

}  // namespace cli
