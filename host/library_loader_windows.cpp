/*
 * Loads through LoadLibraryA, which takes a narrow string, so the path is converted once for both
 * the call and the error message; a failure becomes a LoadError.
 */
#include <windows.h>

#include <string>

#include "host/item_library.h"
#include "host/library_loader.h"

namespace host {

void *load_library(const std::filesystem::path &path) {
  const std::string name = path.string();
  HMODULE module = LoadLibraryA(name.c_str());
  if (module == nullptr) {
    throw LoadError("cannot load " + name + ": error " + std::to_string(GetLastError()));
  }
  return reinterpret_cast<void *>(module);
}

void unload_library(void *handle) { FreeLibrary(reinterpret_cast<HMODULE>(handle)); }

}  // namespace host
