#include "host/item_library.h"

#include <atomic>
#include <string>

#include "host/catalogue.h"
#include "host/library_loader.h"

namespace host {

namespace {

std::atomic_flag library_loaded;

}  // namespace

ItemLibrary::ItemLibrary(const std::filesystem::path &path) {
  if (library_loaded.test_and_set()) {
    throw LoadError("cannot load " + path.string() + ": another item library is loaded");
  }
  // The library registers its items from its load-time entry point, inside the loader.
  Catalogue::instance().clear();
  try {
    handle_ = load_library(path);
  } catch (const LoadError &) {
    library_loaded.clear();
    throw;
  }
}

ItemLibrary::~ItemLibrary() {
  // Clearing waits for callbacks still running, so none is left inside the code being unloaded.
  Catalogue::instance().clear();
  unload_library(handle_);
  library_loaded.clear();
}

}  // namespace host
