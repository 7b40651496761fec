#include "host/item_library.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "host/catalogue.h"

namespace host {

namespace {

std::atomic_flag library_loaded;

}  // namespace

ItemLibrary::ItemLibrary(const std::filesystem::path &path) {
  if (library_loaded.test_and_set()) {
    throw LoadError("cannot load " + path.string() + ": another item library is loaded");
  }
  // The library registers its items from its load-time constructor, inside dlopen.
  Catalogue::instance().clear();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    library_loaded.clear();
    throw LoadError(dlerror());
  }
}

ItemLibrary::~ItemLibrary() {
  // Clearing waits for callbacks still running, so none is left inside the code being unloaded.
  Catalogue::instance().clear();
  dlclose(handle_);
  library_loaded.clear();
}

}  // namespace host
