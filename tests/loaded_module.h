// A library loaded from a path for as long as the object lives, its exports
// found by name: LoadLibraryA on Windows, dlopen on Linux. A library that
// does not load throws std::runtime_error with the loader's reason.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <memory>
#include <stdexcept>
#include <string>

namespace tests {

class LoadedModule {
 public:
  explicit LoadedModule(const char *path) : handle_(opened(path), closed) {}

  // The export, or null when the library has none of that name.
  template <typename T>
  T *find(const char *name) const {
    return reinterpret_cast<T *>(exported(handle_.get(), name));
  }

 private:
#if defined(_WIN32)
  static void *opened(const char *path) {
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
      throw std::runtime_error(std::string("cannot load ") + path + ": error " +
                               std::to_string(GetLastError()));
    }
    return reinterpret_cast<void *>(module);
  }
  static void *exported(void *handle, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), name));
  }
  static int closed(void *handle) { return FreeLibrary(static_cast<HMODULE>(handle)) ? 0 : 1; }
#else
  static void *opened(const char *path) {
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(dlerror());
    return handle;
  }
  static void *exported(void *handle, const char *name) { return dlsym(handle, name); }
  static int closed(void *handle) { return dlclose(handle); }
#endif

  std::unique_ptr<void, int (*)(void *)> handle_;
};

}  // namespace tests
