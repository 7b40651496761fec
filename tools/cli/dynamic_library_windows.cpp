#include <windows.h>

#include <stdexcept>
#include <string>

#include "tools/cli/dynamic_library.h"

namespace cli {

DynamicLibrary::DynamicLibrary(const std::filesystem::path &file) : handle_(LoadLibraryW(file.c_str())) {
  if (!handle_)
    throw std::runtime_error("cannot load " + file.string() + ": error " + std::to_string(GetLastError()));
}

DynamicLibrary::~DynamicLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void *DynamicLibrary::symbol(const char *name) const {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace cli
