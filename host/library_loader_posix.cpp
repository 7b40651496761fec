/*
 * Loads through dlopen: RTLD_NOW makes an unresolved symbol fail here rather than at a later call,
 * and RTLD_LOCAL keeps the library's symbols out of global lookup.
 */
#include <dlfcn.h>

#include "host/item_library.h"
#include "host/library_loader.h"

namespace host {

void *load_library(const std::filesystem::path &path) {
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw LoadError(dlerror());
  return handle;
}

void unload_library(void *handle) { dlclose(handle); }

}  // namespace host
