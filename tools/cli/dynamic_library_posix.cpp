#include <dlfcn.h>

#include <stdexcept>

#include "tools/cli/dynamic_library.h"

namespace cli {

DynamicLibrary::DynamicLibrary(const std::filesystem::path &file)
    : handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw std::runtime_error(dlerror());
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void *DynamicLibrary::symbol(const char *name) const { return dlsym(handle_, name); }

}  // namespace cli
